/*
 * Pins down the exact events that UinputPoster sends for keys, shortcuts and media keys. Posts go
 * through a real VirtualKeyboard whose factory makes an output that adds each event to the
 * Recording; take() returns the events and empties it, so each check sees only what came since the
 * last. The final test compares the shortcut table with codes and flags of the kind postKey takes.
 */
#include <gtest/gtest.h>

#include "LinuxStandardShortcuts.h"
#include "TapFakes.h"
#include "UinputPoster.h"
#include "VirtualKeyboard.h"

namespace corvantis {
namespace {

using testing::key;
using testing::Recording;
using testing::syn;
using Written = std::vector<Recording::Written>;

class UinputPosterTest : public ::testing::Test {
  protected:
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    std::shared_ptr<VirtualKeyboard> keyboard =
        std::make_shared<VirtualKeyboard>(testing::recordingFactory(recording));
    UinputPoster poster{keyboard};
};

// Ctrl is not held from the key's press to its release: each postKey call presses it, sends its
// half of C and lets it go, which makes six events per call and twelve in all.
TEST_F(UinputPosterTest, AShortcutHoldsExactlyItsModifiersAroundTheKey) {
    ASSERT_TRUE(poster.postKey(8, true, 0x40000));
    ASSERT_TRUE(poster.postKey(8, false, 0x40000));
    EXPECT_EQ(recording->take(),
              (Written{key(KEY_LEFTCTRL, 1), syn(), key(KEY_C, 1), syn(), key(KEY_LEFTCTRL, 0), syn(),
                       key(KEY_LEFTCTRL, 1), syn(), key(KEY_C, 0), syn(), key(KEY_LEFTCTRL, 0), syn()}));
    EXPECT_EQ(recording->opened, 1) << "the poster opens the virtual keyboard itself";
}

TEST_F(UinputPosterTest, HeldModifiersTheFlagsLackAreReleasedAroundTheKeyAndRestored) {
    keyboard->open();
    keyboard->key(KEY_RIGHTALT, 1);
    keyboard->key(KEY_LEFTCTRL, 1);
    recording->take();

    // Ctrl is wanted and already down, so it is not written at all. Shift is wanted and missing,
    // Right Alt is held but unwanted; both change under one report before Z and change back under
    // one after it.
    ASSERT_TRUE(poster.postKey(6, true, 0x60000));  // Ctrl+Shift+Z while Right Alt and Ctrl are held
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTSHIFT, 1), key(KEY_RIGHTALT, 0), syn(), key(KEY_Z, 1),
                                          syn(), key(KEY_RIGHTALT, 1), key(KEY_LEFTSHIFT, 0), syn()}));
    EXPECT_TRUE(keyboard->isDown(KEY_RIGHTALT));
    EXPECT_TRUE(keyboard->isDown(KEY_LEFTCTRL));
}

TEST_F(UinputPosterTest, TheDeviceBitPicksTheRightHandModifier) {
    ASSERT_TRUE(poster.postKey(49, true, 0x80040));
    EXPECT_EQ(recording->take().front(), key(KEY_RIGHTALT, 1));
}

// The key is itself the modifier its flag asks for. It must be written once per call, without a
// further Meta press around it, or the desktop would not see a plain tap.
TEST_F(UinputPosterTest, ALeftCommandWithItsOwnFlagIsABareSuperTap) {
    const auto chord = LinuxStandardShortcuts().chordFor(Action::spotlight);
    ASSERT_TRUE(chord.has_value());
    ASSERT_TRUE(poster.postKey(chord->code, true, chord->flags));
    ASSERT_TRUE(poster.postKey(chord->code, false, chord->flags));
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTMETA, 1), syn(), key(KEY_LEFTMETA, 0), syn()}));
}

// 0x100A00 is the press and 0x100B00 the release of the same key. The held Shift is lifted for
// each half and is down again in between.
TEST_F(UinputPosterTest, MediaKeysAreWrittenAsTheirKeysWithoutModifiers) {
    keyboard->open();
    keyboard->key(KEY_LEFTSHIFT, 1);
    recording->take();
    ASSERT_TRUE(poster.postMedia(0x100A00));
    ASSERT_TRUE(poster.postMedia(0x100B00));
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTSHIFT, 0), syn(), key(KEY_PLAYPAUSE, 1), syn(),
                                          key(KEY_LEFTSHIFT, 1), syn(), key(KEY_LEFTSHIFT, 0), syn(),
                                          key(KEY_PLAYPAUSE, 0), syn(), key(KEY_LEFTSHIFT, 1), syn()}));
}

TEST_F(UinputPosterTest, WhatCannotBeMadeIsRefused) {
    EXPECT_FALSE(poster.postKey(52, true, 0)) << "no key has this code";
    EXPECT_FALSE(poster.postMedia(0x100C00)) << "neither down nor up";
    EXPECT_FALSE(poster.postMedia(0x050A00)) << "no key for this media type";
    // From here the factory returns null, so a key that is otherwise accepted fails too. The size
    // check then shows that no refusal left a modifier or report behind.
    recording->refuseOpen = true;
    EXPECT_FALSE(poster.postKey(8, true, 0)) << "no virtual keyboard";
    EXPECT_EQ(recording->size(), 0u);
}

TEST(LinuxStandardShortcuts, AreTheDesktopsOwnKeystrokes) {
    struct Row {
        Action action;
        std::int64_t code;
        std::uint64_t flags;
    };
    const LinuxStandardShortcuts shortcuts;
    for (const Row& row :
         {Row{Action::copy, 8, 0x40000}, Row{Action::paste, 9, 0x40000}, Row{Action::cut, 7, 0x40000},
          Row{Action::undo, 6, 0x40000}, Row{Action::redo, 6, 0x60000}, Row{Action::selectAll, 0, 0x40000},
          Row{Action::spotlight, 55, 0x100000}, Row{Action::missionControl, 55, 0x100000},
          Row{Action::showDesktop, 2, 0x100000}}) {
        const auto chord = shortcuts.chordFor(row.action);
        // Asserted, not just expected, because the next lines read through the optional.
        ASSERT_TRUE(chord.has_value()) << row.action.rawValue();
        EXPECT_EQ(chord->code, row.code) << row.action.rawValue();
        EXPECT_EQ(chord->flags, row.flags) << row.action.rawValue();
    }
    EXPECT_FALSE(shortcuts.chordFor(Action::volumeUp).has_value());
    EXPECT_FALSE(shortcuts.chordFor(Action::shortcut).has_value());
}

}  // namespace
}  // namespace corvantis
