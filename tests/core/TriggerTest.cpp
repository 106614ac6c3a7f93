/*
 * Checks how a trigger turns into text and how two triggers compare. A label depends on the kind,
 * the code and the modifier bits. A token holds just the kind and code, so triggers that differ
 * only in modifiers share one, while equality still tells them apart.
 */
#include <gtest/gtest.h>

#include "Trigger.h"

using corvantis::Trigger;
using Kind = corvantis::Trigger::Kind;

struct LabelCase {
    Trigger trigger;
    const char* label;
};

TEST(Trigger, labels) {
    // The rows fix the modifier bits and their order in a label: 0x9E0000 is 0x800000 Fn, 0x100000
    // Super, 0x80000 Alt, 0x40000 Ctrl and 0x20000 Shift, written as Ctrl, Alt, Shift, Super, Fn.
    // A code without a name falls back to its number.
    const LabelCase cases[] = {
        {{Kind::key, 8, 0x100000}, "Super+C"},
        {{Kind::key, 49, 0x9E0000}, "Ctrl+Alt+Shift+Super+Fn+Space"},
        {{Kind::key, 10, 0}, "Key 10"},
        {{Kind::key, 27, 0}, "\u2212"},
        {{Kind::key, 122, 0x800000}, "Fn+F1"},
        {{Kind::key, 51, 0}, "Backspace"},
        {{Kind::key, 117, 0x40000}, "Ctrl+Delete"},
        {{Kind::key, 53, 0x160000}, "Ctrl+Shift+Super+Escape"},
        {{Kind::media, 0, 0}, "Volume Up"},
        {{Kind::media, 2, 0}, "Brightness Up"},
        {{Kind::media, 4, 0}, "Media 4"},
        {{Kind::media, 16, 0x40000}, "Ctrl+Play / Pause"},
        {{Kind::media, 0, 0x80000}, "Alt+Volume Up"},
        {{Kind::rightOption, 61, 0}, "Right Alt / AltGr · tap"},
        {{Kind::rightOption, 0, 0x100000}, "Right Alt / AltGr · tap"},
        {{Kind::modifier, 54, 0x100000}, "Right Super · tap"},
        {{Kind::modifier, 58, 0}, "Left Alt · tap"},
        {{Kind::modifier, 62, 0}, "Right Ctrl · tap"},
        {{Kind::modifier, 57, 0}, "Caps Lock · tap"},
        {{Kind::modifier, 200, 0}, "Modifier 200 · tap"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.trigger.label(), c.label) << c.trigger.token();
}

TEST(Trigger, tokensIgnoreModifiersButEqualityDoesNot) {
    EXPECT_EQ(Trigger(Kind::key, 122, 0x100000).token(), "key:122");
    EXPECT_EQ(Trigger(Kind::key, 122, 0).token(), "key:122");
    EXPECT_EQ(Trigger(Kind::key, -1, 0).token(), "key:-1");
    EXPECT_EQ(Trigger(Kind::rightOption, 61, 0).token(), "rightOption:61");
    EXPECT_NE(Trigger(Kind::key, 122, 0), Trigger(Kind::key, 122, 0x100000));
    // Code 61 occurs under both kinds, so the kind must take part in equality.
    EXPECT_NE(Trigger(Kind::modifier, 61, 0), Trigger(Kind::rightOption, 61, 0));
}

TEST(Trigger, keyNamesHasExactly92Entries) {
    EXPECT_EQ(Trigger::keyNames().size(), 92u);
    EXPECT_FALSE(Trigger::keyNames().contains(52));
    EXPECT_EQ(Trigger::keyNames().at(126), "\u2191");
}
