/*
 * Checks the translation from evdev codes to keyboard events in two layers. KeyTranslation is a
 * pair of fixed tables, looked up in both directions, and its tests need no set-up. KeyTranslator
 * adds state: it remembers held modifiers and Caps Lock from one translate() call to the next, so
 * the order of calls decides the flags, and each test starts with a fresh one. A translate() value
 * is 1 for a press, 2 for a repeat and 0 for a release, and the result is empty when the key
 * yields no event.
 */
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>

#include "Trigger.h"
#include "input/KeyTranslation.h"
#include "input/KeyTranslator.h"

namespace corvantis {
namespace {

// The round trip starts from the virtual key because the other way is not one to one: KEY_SYSRQ
// gives 105, but 105 gives KEY_F13.
TEST(KeyTranslation, EveryNamedKeyHasAnEvdevKeyThatTranslatesBack) {
    for (const auto& [virtualKey, name] : Trigger::keyNames()) {
        const auto evdev = KeyTranslation::evdevFromVirtualKey(virtualKey);
        // An ASSERT, as the next line dereferences the optional.
        ASSERT_TRUE(evdev.has_value()) << name;
        EXPECT_EQ(KeyTranslation::virtualKeyFromEvdev(*evdev), virtualKey) << name;
    }
}

TEST(KeyTranslation, EachEvdevKeyHasOneMeaning) {
    // One set for both tables, so a key listed as an ordinary key and as a media key fails just
    // like one listed twice in the same table.
    std::set<unsigned> seen;
    for (const auto& row : KeyTranslation::keyTable())
        EXPECT_TRUE(seen.insert(row.evdev).second) << "evdev " << row.evdev;
    for (const auto& row : KeyTranslation::mediaTable())
        EXPECT_TRUE(seen.insert(row.evdev).second) << "media evdev " << row.evdev;
}

TEST(KeyTranslation, PositionsFollowTheAnsiLayout) {
    struct Row {
        unsigned evdev;
        std::int64_t virtualKey;
    };
    for (const Row& row : {Row{KEY_A, 0}, Row{KEY_Q, 12}, Row{KEY_ESC, 53}, Row{KEY_F1, 122}, Row{KEY_F5, 96},
                           Row{KEY_UP, 126}, Row{KEY_LEFTMETA, 55}, Row{KEY_RIGHTMETA, 54},
                           Row{KEY_LEFTALT, 58}, Row{KEY_RIGHTALT, 61}, Row{KEY_RIGHTCTRL, 62},
                           Row{KEY_BACKSPACE, 51}, Row{KEY_DELETE, 117}, Row{KEY_HANGEUL, 104}})
        EXPECT_EQ(KeyTranslation::virtualKeyFromEvdev(row.evdev), row.virtualKey) << row.evdev;
}

TEST(KeyTranslation, MediaKeysMapToTheirAuxiliaryTypesBothWays) {
    struct Row {
        unsigned evdev;
        std::int64_t type;
    };
    for (const Row& row :
         {Row{KEY_VOLUMEUP, 0}, Row{KEY_VOLUMEDOWN, 1}, Row{KEY_BRIGHTNESSUP, 2}, Row{KEY_BRIGHTNESSDOWN, 3},
          Row{KEY_MUTE, 7}, Row{KEY_PLAYPAUSE, 16}, Row{KEY_NEXTSONG, 17}, Row{KEY_PREVIOUSSONG, 18}}) {
        EXPECT_EQ(KeyTranslation::mediaTypeFromEvdev(row.evdev), row.type);
        EXPECT_EQ(KeyTranslation::evdevFromMediaType(row.type), row.evdev);
        // A media key must have no virtual key as well, or one press could be read in two ways.
        EXPECT_FALSE(KeyTranslation::virtualKeyFromEvdev(row.evdev).has_value());
    }
}

// `name` also becomes part of the test's name, so it must be unique and hold no spaces.
struct FlagsCase {
    const char* name;
    std::vector<unsigned> held;
    std::uint64_t flags;
};

class HeldModifierFlags : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(HeldModifierFlags, CarryTheGenericAndTheDeviceBit) {
    KeyTranslator translator;
    for (unsigned code : GetParam().held)
        translator.translate(code, 1);
    // Presses C once the modifiers are down and reads the flags from that event. Its virtual key,
    // 8, shows that modifiers do not change the key code.
    const auto event = translator.translate(KEY_C, 1);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, KeyboardEvent::keyDown);
    EXPECT_EQ(event->keycode, 8);
    EXPECT_EQ(event->flags, GetParam().flags);
}

// Flags are the bits of all held modifiers joined by OR. Left Shift 0x20002 and Right Shift
// 0x20004 share the generic bit 0x20000 and make 0x20006; control 0x40001, shift 0x20002 and
// command 0x100008 make 0x16000B.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, HeldModifierFlags,
    ::testing::Values(
        FlagsCase{"none", {}, 0x0}, FlagsCase{"leftShift", {KEY_LEFTSHIFT}, 0x20002},
        FlagsCase{"rightShift", {KEY_RIGHTSHIFT}, 0x20004},
        FlagsCase{"bothShifts", {KEY_LEFTSHIFT, KEY_RIGHTSHIFT}, 0x20006},
        FlagsCase{"leftControl", {KEY_LEFTCTRL}, 0x40001},
        FlagsCase{"rightControl", {KEY_RIGHTCTRL}, 0x42000}, FlagsCase{"leftOption", {KEY_LEFTALT}, 0x80020},
        FlagsCase{"rightOption", {KEY_RIGHTALT}, 0x80040}, FlagsCase{"leftCommand", {KEY_LEFTMETA}, 0x100008},
        FlagsCase{"rightCommand", {KEY_RIGHTMETA}, 0x100010}, FlagsCase{"fn", {KEY_FN}, 0x800000},
        FlagsCase{"controlShiftCommand", {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTMETA}, 0x16000B}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTranslator, ModifierKeysBecomeFlagsChangedWithTheNewFlags) {
    KeyTranslator translator;
    auto down = translator.translate(KEY_RIGHTALT, 1);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->type, KeyboardEvent::flagsChanged);
    EXPECT_EQ(down->keycode, 61);
    EXPECT_EQ(down->flags, 0x80040u);
    EXPECT_FALSE(translator.translate(KEY_RIGHTALT, 2).has_value()) << "modifier repeats are no events";
    auto up = translator.translate(KEY_RIGHTALT, 0);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->type, KeyboardEvent::flagsChanged);
    // A modifier's event carries the state after the change, so its own bits are present on the
    // press and already gone on the release.
    EXPECT_EQ(up->flags, 0u);
}

// Presses are counted per key: two presses and one release leave one, so the flags stay until the
// second release.
TEST(KeyTranslator, AModifierHeldOnTwoKeyboardsStaysHeldUntilBothRelease) {
    KeyTranslator translator;
    translator.translate(KEY_LEFTSHIFT, 1);
    translator.translate(KEY_LEFTSHIFT, 1);
    translator.translate(KEY_LEFTSHIFT, 0);
    EXPECT_EQ(translator.flags(), 0x20002u);
    translator.translate(KEY_LEFTSHIFT, 0);
    EXPECT_EQ(translator.flags(), 0u);
}

TEST(KeyTranslator, CapsLockFlipsOnPressAndShowsInEveryEvent) {
    KeyTranslator translator;
    auto press = translator.translate(KEY_CAPSLOCK, 1);
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->type, KeyboardEvent::flagsChanged);
    EXPECT_EQ(press->keycode, 57);
    EXPECT_EQ(press->flags, 0x10000u);
    // Caps Lock acts on its press alone. Its release yields no event and leaves the state as it
    // was.
    EXPECT_FALSE(translator.translate(KEY_CAPSLOCK, 0).has_value());
    EXPECT_EQ(translator.translate(KEY_A, 1)->flags, 0x10000u);
    translator.translate(KEY_CAPSLOCK, 1);
    EXPECT_EQ(translator.translate(KEY_A, 1)->flags, 0u);
    // Sets the state outright instead of flipping it, and later events carry it, key releases
    // included.
    translator.setCapsLock(true);
    EXPECT_EQ(translator.translate(KEY_A, 0)->flags, 0x10000u);
}

TEST(KeyTranslator, KeysCarryRepeatsAndUps) {
    KeyTranslator translator;
    // No press came before this repeat, and it is still translated: ordinary keys need no earlier
    // state.
    auto repeat = translator.translate(KEY_F1, 2);
    EXPECT_EQ(repeat->type, KeyboardEvent::keyDown);
    EXPECT_EQ(repeat->autorepeat, 1);
    auto up = translator.translate(KEY_F1, 0);
    EXPECT_EQ(up->type, KeyboardEvent::keyUp);
    EXPECT_EQ(up->keycode, 122);
    EXPECT_EQ(up->autorepeat, 0);
    EXPECT_FALSE(translator.translate(KEY_POWER, 1).has_value()) << "keys without a virtual key";
}

// data1 is the media type shifted left by 16, plus 0x0A00 for a press or 0x0B00 for a release,
// plus 1 for a repeat. Next Track is type 17, or 0x11, so its release is 0x110B00.
TEST(KeyTranslator, MediaKeysBecomeSystemDefinedEvents) {
    struct Row {
        unsigned evdev;
        int value;
        std::int64_t data1;
    };
    KeyTranslator translator;
    // Held through all the rows, so each media event must carry Left Shift's 0x20002.
    translator.translate(KEY_LEFTSHIFT, 1);
    for (const Row& row :
         {Row{KEY_VOLUMEUP, 1, 0x0A00}, Row{KEY_VOLUMEUP, 2, 0x0A01}, Row{KEY_VOLUMEUP, 0, 0x0B00},
          Row{KEY_PLAYPAUSE, 1, 0x100A00}, Row{KEY_NEXTSONG, 0, 0x110B00}, Row{KEY_PREVIOUSSONG, 1, 0x120A00},
          Row{KEY_MUTE, 1, 0x70A00}, Row{KEY_BRIGHTNESSDOWN, 1, 0x30A00}}) {
        const auto event = translator.translate(row.evdev, row.value);
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->type, KeyboardEvent::systemDefined);
        EXPECT_EQ(event->subtype, KeyboardEvent::mediaSubtype);
        EXPECT_EQ(event->data1, row.data1) << row.evdev << " " << row.value;
        EXPECT_EQ(event->flags, 0x20002u);
    }
}

}  // namespace
}  // namespace corvantis
