/*
 * Checks how macOS-style key codes and flag words become evdev writes, and which chords the
 * standard shortcuts ask for. The poster tests share one virtual keyboard between the test and the
 * poster, so a key the test writes directly counts as held when the poster works out its
 * modifiers. Everything written lands in a recording that take() reads and empties, which is why
 * tests call it after their setup, before the step under test. The layout test adds a role board,
 * through which the same flags end up on other physical keys. The last two tests need no keyboard:
 * they compare the chords and missing reasons for given desktop sessions.
 */
#include <gtest/gtest.h>

#include "TapFakes.h"
#include "desktop/LinuxStandardShortcuts.h"
#include "input/ModifierRoleBoard.h"
#include "input/UinputPoster.h"
#include "input/VirtualKeyboard.h"

namespace corvantis {
namespace {

using testing::key;
using testing::Recording;
using testing::syn;
using Written = std::vector<Recording::Written>;

class UinputPosterTest : public ::testing::Test {
  protected:
    // The device factory writes into this object and the tests read from it, so it has to exist
    // before the keyboard below is built from it.
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    std::shared_ptr<VirtualKeyboard> keyboard =
        std::make_shared<VirtualKeyboard>(testing::recordingFactory(recording));
    UinputPoster poster{keyboard};
};

// Code 8 is C and 0x40000 is Control. The modifier gets its own syn before the key goes down, so a
// reader of the device sees Control held by the time C arrives; on release the order is reversed.
TEST_F(UinputPosterTest, AShortcutHoldsExactlyItsModifiersAroundTheKey) {
    ASSERT_TRUE(poster.postKey(8, true, 0x40000));
    ASSERT_TRUE(poster.postKey(8, false, 0x40000));
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTCTRL, 1), syn(), key(KEY_C, 1), syn(), key(KEY_C, 0),
                                          syn(), key(KEY_LEFTCTRL, 0), syn()}))
        << "Ctrl held from C's press to its release, and never tapped on its own";
    EXPECT_EQ(recording->opened, 1) << "the poster opens the virtual keyboard itself";
}

TEST_F(UinputPosterTest, HeldModifiersTheFlagsLackAreReleasedAroundTheKeyAndRestored) {
    // Opened by hand because the test writes to the keyboard before the poster has had a reason to
    // open it.
    keyboard->open();
    keyboard->key(KEY_RIGHTALT, 1);
    keyboard->key(KEY_LEFTCTRL, 1);
    recording->take();

    // 0x60000 is Control (0x40000) plus Shift (0x20000). Left Ctrl is already down and wanted, so
    // no event for it appears; Shift is missing and gets pressed, Right Alt is unwanted and gets
    // released, both under a single syn. The key's release undoes exactly those two changes.
    ASSERT_TRUE(poster.postKey(6, true, 0x60000));  // Ctrl+Shift+Z while Right Alt and Ctrl are held
    ASSERT_TRUE(poster.postKey(6, false, 0x60000));
    // Right Alt goes up with the neutral key inside it, so the desktop never reads a lone Alt tap.
    EXPECT_EQ(recording->take(),
              (Written{key(VirtualKeyboard::neutralKey, 1), syn(), key(VirtualKeyboard::neutralKey, 0), syn(),
                       key(KEY_LEFTSHIFT, 1), key(KEY_RIGHTALT, 0), syn(), key(KEY_Z, 1), syn(),
                       key(KEY_Z, 0), syn(), key(KEY_RIGHTALT, 1), key(KEY_LEFTSHIFT, 0), syn()}));
    // The user's own modifiers must come out as they went in, or a key still under a finger would
    // stop working after a posted shortcut.
    EXPECT_TRUE(keyboard->isDown(KEY_RIGHTALT));
    EXPECT_TRUE(keyboard->isDown(KEY_LEFTCTRL));
}

TEST_F(UinputPosterTest, TheDeviceBitPicksTheRightHandModifier) {
    // 0x80000 alone is Option; the extra low bit 0x40 selects the right-hand key. Only the first
    // event is compared, since the side of the modifier is all that matters here.
    ASSERT_TRUE(poster.postKey(49, true, 0x80040));
    EXPECT_EQ(recording->take().front(), key(KEY_RIGHTALT, 1));
}

// The chord is code 55 with flag 0x100000, so the key is itself the modifier its flag names.
// Pressing the modifier around the key as usual would write Left Meta twice; the expected output
// has one press and one release.
TEST_F(UinputPosterTest, ALeftCommandWithItsOwnFlagIsABareSuperTap) {
    const auto chord = LinuxStandardShortcuts(DesktopSession({.desktops = {"GNOME"}, .wayland = true}))
                           .chordFor(Action::spotlight);
    ASSERT_TRUE(chord.has_value());
    ASSERT_TRUE(poster.postKey(chord->code, true, chord->flags));
    ASSERT_TRUE(poster.postKey(chord->code, false, chord->flags));
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTMETA, 1), syn(), key(KEY_LEFTMETA, 0), syn()}));
}

TEST_F(UinputPosterTest, MediaKeysAreWrittenAsTheirKeysWithoutModifiers) {
    keyboard->open();
    keyboard->key(KEY_LEFTSHIFT, 1);
    recording->take();
    // The upper part, 0x10, picks Play/Pause; the next byte is 0x0A for down and 0x0B for up. The
    // held Shift is lifted on the down call and put back only after the up call, with the neutral
    // key tapped first as in the shortcut case.
    ASSERT_TRUE(poster.postMedia(0x100A00));
    ASSERT_TRUE(poster.postMedia(0x100B00));
    EXPECT_EQ(recording->take(),
              (Written{key(VirtualKeyboard::neutralKey, 1), syn(), key(VirtualKeyboard::neutralKey, 0), syn(),
                       key(KEY_LEFTSHIFT, 0), syn(), key(KEY_PLAYPAUSE, 1), syn(), key(KEY_PLAYPAUSE, 0),
                       syn(), key(KEY_LEFTSHIFT, 1), syn()}));
}

TEST_F(UinputPosterTest, WhatCannotBeMadeIsRefused) {
    EXPECT_FALSE(poster.postKey(52, true, 0)) << "no key has this code";
    EXPECT_FALSE(poster.postMedia(0x100C00)) << "neither down nor up";
    EXPECT_FALSE(poster.postMedia(0x050A00)) << "no key for this media type";
    // Set before any post has succeeded, so the keyboard is not open yet and the next post has to
    // ask for the device and be turned down.
    recording->refuseOpen = true;
    EXPECT_FALSE(poster.postKey(8, true, 0)) << "no virtual keyboard";
    // Checked after all four calls, so a refusal may not leave even a stray modifier or syn
    // behind.
    EXPECT_EQ(recording->size(), 0u);
}

// Modifiers go on the keys the session's layout gives their roles, as XkbModifierRoles compiles them.
TEST(UinputPosterLayout, ModifiersArePostedWhereTheLayoutPutsThem) {
    auto recording = std::make_shared<Recording>();
    auto keyboard = std::make_shared<VirtualKeyboard>(testing::recordingFactory(recording));
    auto board = std::make_shared<ModifierRoleBoard>();
    UinputPoster poster{keyboard, board};
    auto publish = [&](std::initializer_list<std::pair<unsigned, ModifierRole>> moved) {
        // Each publish starts again from the positional map, so the second layout does not inherit
        // the Caps Lock swap of the first. The poster is not rebuilt in between: it has to pick up
        // the new map from the board.
        auto map = std::make_shared<ModifierRoleMap>(ModifierRoleMap::positional());
        for (const auto& [key, role] : moved)
            map->set(key, role);
        board->publish(map);
    };

    // ctrl:swapcaps
    publish({{KEY_CAPSLOCK, ModifierRole::leftControl}, {KEY_LEFTCTRL, ModifierRole::capsLock}});
    ASSERT_TRUE(poster.postKey(8, true, 0x40000));
    ASSERT_TRUE(poster.postKey(8, false, 0x40000));
    EXPECT_EQ(recording->take(), (Written{key(KEY_CAPSLOCK, 1), syn(), key(KEY_C, 1), syn(), key(KEY_C, 0),
                                          syn(), key(KEY_CAPSLOCK, 0), syn()}))
        << "Control+C is written with the key the desktop reads as Control";

    // The user holds Caps Lock, which is Control there; a shortcut without Control lets it go.
    keyboard->key(KEY_CAPSLOCK, 1);
    recording->take();
    ASSERT_TRUE(poster.postKey(9, true, 0x100000));  // Command+V
    EXPECT_EQ(recording->take(),
              (Written{key(VirtualKeyboard::neutralKey, 1), syn(), key(VirtualKeyboard::neutralKey, 0), syn(),
                       key(KEY_CAPSLOCK, 0), key(KEY_LEFTMETA, 1), syn(), key(KEY_V, 1), syn()}));
    // The release puts Caps Lock back down, so it is let go by hand and the recording emptied;
    // otherwise the exact comparison for the next layout would see leftovers.
    ASSERT_TRUE(poster.postKey(9, false, 0x100000));
    keyboard->key(KEY_CAPSLOCK, 0);
    recording->take();

    // altwin:swap_alt_win: a bare Super tap is the Alt key, and Alt shortcuts use the Super key.
    publish({{KEY_LEFTALT, ModifierRole::leftCommand}, {KEY_LEFTMETA, ModifierRole::leftOption}});
    // Code 55 means the left Command role, not a fixed key, so under this map it comes out as
    // KEY_LEFTALT. Flag 0x80000 likewise asks for the left Option role and presses KEY_LEFTMETA.
    ASSERT_TRUE(poster.postKey(55, true, 0x100000));
    ASSERT_TRUE(poster.postKey(55, false, 0x100000));
    ASSERT_TRUE(poster.postKey(8, true, 0x80000));  // Option+C
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTALT, 1), syn(), key(KEY_LEFTALT, 0), syn(),
                                          key(KEY_LEFTMETA, 1), syn(), key(KEY_C, 1), syn()}));
}

TEST(LinuxStandardShortcuts, EditingKeystrokesAreTheSameOnEveryDesktop) {
    struct Row {
        Action action;
        std::int64_t code;
        std::uint64_t flags;
    };
    // i3 is a desktop for which the next test expects no launcher, overview or show-desktop chord,
    // so the editing chords cannot come from desktop-specific bindings.
    const LinuxStandardShortcuts shortcuts(DesktopSession({.desktops = {"i3"}, .x11 = true}));
    for (const Row& row :
         {Row{Action::copy, 8, 0x40000}, Row{Action::paste, 9, 0x40000}, Row{Action::cut, 7, 0x40000},
          Row{Action::undo, 6, 0x40000}, Row{Action::redo, 6, 0x60000}, Row{Action::selectAll, 0, 0x40000}}) {
        const auto chord = shortcuts.chordFor(row.action);
        ASSERT_TRUE(chord.has_value()) << row.action.rawValue();
        EXPECT_EQ(chord->code, row.code) << row.action.rawValue();
        EXPECT_EQ(chord->flags, row.flags) << row.action.rawValue();
        // An empty reason goes together with a chord; a non-empty one explains why there is none.
        EXPECT_EQ(shortcuts.missingReason(row.action), "");
    }
    EXPECT_FALSE(shortcuts.chordFor(Action::volumeUp).has_value());
    EXPECT_FALSE(shortcuts.chordFor(Action::shortcut).has_value());
}

// Launcher, overview, desktop: each desktop's default binding, or a reason where it has none.
TEST(LinuxStandardShortcuts, SystemActionsFollowTheDesktopOrSayItHasNone) {
    constexpr std::optional<KeyChord> none;
    constexpr KeyChord super{55, 0x100000};
    // Flags combine by OR: 0xC0000 is Control (0x40000) with Option (0x80000). An entry of none
    // means that chordFor must return nothing and missingReason must say so.
    const struct {
        DesktopSession::Facts session;
        std::optional<KeyChord> launcher, overview, desktop;
    } cases[] = {
        {{.desktops = {"ubuntu", "GNOME"}, .wayland = true}, super, super, none},
        {{.desktops = {"KDE"}, .wayland = true}, super, KeyChord{13, 0x100000}, KeyChord{2, 0x100000}},
        {{.desktops = {"sway"}, .wayland = true}, KeyChord{2, 0x100000}, none, none},
        {{.desktops = {"X-Cinnamon"}, .x11 = true}, super, KeyChord{126, 0xC0000}, KeyChord{2, 0x100000}},
        {{.desktops = {"XFCE"}, .x11 = true}, KeyChord{120, 0x80000}, none, KeyChord{2, 0xC0000}},
        {{.desktops = {"openbox"}, .x11 = true}, none, none, KeyChord{2, 0x100000}},
        {{.desktops = {"Hyprland"}, .wayland = true}, none, none, none},
        {{.desktops = {"i3"}, .x11 = true}, none, none, none},
    };
    for (const auto& c : cases) {
        const LinuxStandardShortcuts shortcuts{DesktopSession(c.session)};
        const std::pair<Action, std::optional<KeyChord>> rows[] = {{Action::spotlight, c.launcher},
                                                                   {Action::missionControl, c.overview},
                                                                   {Action::showDesktop, c.desktop}};
        for (const auto& [action, expected] : rows) {
            const std::string where =
                c.session.desktops.join(':').toStdString() + " " + std::string(action.rawValue());
            const auto chord = shortcuts.chordFor(action);
            // An ASSERT rather than an EXPECT, because the branch below dereferences the expected
            // chord once the actual one exists.
            ASSERT_EQ(chord.has_value(), expected.has_value()) << where;
            if (chord) {
                EXPECT_EQ(chord->code, expected->code) << where;
                EXPECT_EQ(chord->flags, expected->flags) << where;
                EXPECT_EQ(shortcuts.missingReason(action), "") << where;
            } else {
                // The reason names the first entry of the desktop list: for the ubuntu:GNOME row,
                // showDesktop must say "This desktop (ubuntu) has no". Only this fragment is
                // compared, so the rest of the wording may change.
                EXPECT_NE(shortcuts.missingReason(action).find(
                              "This desktop (" + c.session.desktops.front().toStdString() + ") has no"),
                          std::string::npos)
                    << where;
            }
        }
    }
}

}  // namespace
}  // namespace corvantis
