/*
 * Checks the way from a layout's XKB names to the flags on keyboard events, in two stages. The
 * LayoutRoles tests compile names with XkbModifierRoles::derive() and look up the role of single
 * evdev keys. The KeyTranslatorRoles tests publish such a role map on a ModifierRoleBoard and feed
 * key codes to a KeyTranslator that reads it. Since a translator remembers which keys are held,
 * the order of the translate() calls within a test matters.
 */
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <memory>
#include <string>

#include "KeyVocabulary.h"
#include "input/KeyTranslator.h"
#include "input/ModifierRoleBoard.h"
#include "layout/XkbModifierRoles.h"

namespace corvantis {
namespace {

using Role = ModifierRole;

// One set of names and the roles it must give. `expected` lists just the keys the case is about,
// by evdev code; other keys go unchecked, apart from KEY_C, which the test body looks up each
// time.
struct LayoutCase {
    const char* name;
    XkbNames names;
    std::map<unsigned, Role> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& layoutCase, std::ostream* out) {
    *out << layoutCase.name;
}

class LayoutRoles : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutRoles, FollowTheLayoutsOptions) {
    // derive() gives an empty optional when the names do not compile, so the assertion below has
    // to end the test before the roles are used.
    const auto roles = XkbModifierRoles::derive(GetParam().names);
    ASSERT_TRUE(roles.has_value());
    for (const auto& [code, role] : GetParam().expected)
        EXPECT_EQ(roles->role(code), role) << "evdev " << code;
    // Ordinary keys never become modifiers.
    EXPECT_EQ(roles->role(KEY_C), Role::none);
}

// The five names are rules, model, layout, variant and options; several options are joined by
// commas. Roles need not be unique: "ctrl:nocaps" makes Caps Lock a second left Control while the
// left Ctrl key keeps that role, whereas "ctrl:swapcaps" trades the two. With "caps:escape" the
// key has no modifier left, hence Role::none. The case names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    RealOptionSets, LayoutRoles,
    testing::Values(LayoutCase{"plainUs",
                               {"evdev", "pc105", "us", "", ""},
                               {{KEY_CAPSLOCK, Role::capsLock},
                                {KEY_LEFTCTRL, Role::leftControl},
                                {KEY_RIGHTCTRL, Role::rightControl},
                                {KEY_LEFTSHIFT, Role::leftShift},
                                {KEY_RIGHTSHIFT, Role::rightShift},
                                {KEY_LEFTALT, Role::leftOption},
                                {KEY_RIGHTALT, Role::rightOption},
                                {KEY_LEFTMETA, Role::leftCommand},
                                {KEY_RIGHTMETA, Role::rightCommand},
                                {KEY_FN, Role::function}}},
                    LayoutCase{"ctrlNocaps",
                               {"evdev", "pc105", "us", "", "ctrl:nocaps"},
                               {{KEY_CAPSLOCK, Role::leftControl}, {KEY_LEFTCTRL, Role::leftControl}}},
                    LayoutCase{"ctrlSwapcaps",
                               {"evdev", "pc105", "us", "", "ctrl:swapcaps"},
                               {{KEY_CAPSLOCK, Role::leftControl}, {KEY_LEFTCTRL, Role::capsLock}}},
                    LayoutCase{"altwinSwapAltWin",
                               {"evdev", "pc105", "us", "", "altwin:swap_alt_win"},
                               {{KEY_LEFTALT, Role::leftCommand},
                                {KEY_LEFTMETA, Role::leftOption},
                                {KEY_RIGHTALT, Role::rightCommand},
                                {KEY_RIGHTMETA, Role::rightOption}}},
                    LayoutCase{"capsEscape",
                               {"evdev", "pc105", "us", "", "caps:escape"},
                               {{KEY_CAPSLOCK, Role::none}, {KEY_LEFTCTRL, Role::leftControl}}},
                    LayoutCase{"capsSuper",
                               {"evdev", "pc105", "us", "", "caps:super"},
                               {{KEY_CAPSLOCK, Role::leftCommand}}},
                    LayoutCase{"severalOptions",
                               {"evdev", "pc105", "us", "", "ctrl:nocaps,altwin:swap_alt_win"},
                               {{KEY_CAPSLOCK, Role::leftControl}, {KEY_LEFTALT, Role::leftCommand}}},
                    // AltGr (ISO_Level3_Shift) stays the right Option, as on a Mac keyboard.
                    LayoutCase{"germanAltGr",
                               {"evdev", "pc105", "de", "nodeadkeys", ""},
                               {{KEY_RIGHTALT, Role::rightOption}, {KEY_CAPSLOCK, Role::capsLock}}},
                    // Only the first layout's roles count: the second's options apply to all groups alike.
                    LayoutCase{"twoLayouts",
                               {"evdev", "pc105", "us,kr", ",kr104", "ctrl:nocaps"},
                               {{KEY_CAPSLOCK, Role::leftControl}, {KEY_RIGHTALT, Role::rightOption}}},
                    LayoutCase{"menuAsSuper",
                               {"evdev", "pc105", "us", "", "altwin:menu_win"},
                               {{KEY_COMPOSE, Role::rightCommand}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty names still compile, to a keymap in which Caps Lock locks. An unknown layout gives no map
// at all rather than a partial one, so a caller can tell the two apart.
TEST(LayoutRoles, EmptyNamesAreXkbsDefaultAndAnUnknownLayoutCompilesToNothing) {
    const auto defaults = XkbModifierRoles::derive({});
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->role(KEY_CAPSLOCK), Role::capsLock);
    EXPECT_FALSE(XkbModifierRoles::derive({"evdev", "pc105", "no-such-layout", "", ""}).has_value());
}

// A board that already holds the roles of a US layout with these options. It is shared because the
// translator keeps reading it: a test that holds on to its own pointer can publish another map
// later.
std::shared_ptr<ModifierRoleBoard> boardWith(const std::string& options) {
    auto board = std::make_shared<ModifierRoleBoard>();
    auto roles = XkbModifierRoles::derive({"evdev", "pc105", "us", "", options});
    EXPECT_TRUE(roles.has_value()) << options;
    board->publish(std::make_shared<const ModifierRoleMap>(*roles));
    return board;
}

// The second argument of translate() is the evdev value: 1 for a press, 2 for a repeat, 0 for a
// release.
TEST(KeyTranslatorRoles, CapsLockAsControlMakesCapsCAControlC) {
    KeyTranslator translator(boardWith("ctrl:nocaps"));
    const auto caps = translator.translate(KEY_CAPSLOCK, 1);
    ASSERT_TRUE(caps.has_value());
    EXPECT_EQ(caps->type, KeyboardEvent::flagsChanged);
    // Reported as the left Control: key code and device bit agree.
    EXPECT_EQ(caps->keycode, KeyCode::control);
    // Flags join the modifier itself with the bit that tells the left key from the right one.
    EXPECT_EQ(caps->flags, Modifiers::control | DeviceBit::leftControl);

    // The held Caps Lock shows up in the flags of the next ordinary key, which is what makes the
    // pair a Control-C.
    const auto c = translator.translate(KEY_C, 1);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->keycode, KeyCode::c);
    EXPECT_EQ(c->flags, Modifiers::control | DeviceBit::leftControl);
    // Holding a modifier changes no flags, so its repeats give no event.
    EXPECT_FALSE(translator.translate(KEY_CAPSLOCK, 2).has_value());

    const auto up = translator.translate(KEY_CAPSLOCK, 0);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->keycode, KeyCode::control);
    EXPECT_EQ(up->flags, 0u);
    // Neither the press nor the release may have toggled the lock, because the key's role was
    // Control all along.
    EXPECT_FALSE(translator.capsLock());
}

// Without a modifier role the key goes the ordinary way: keyDown and keyUp instead of
// flagsChanged, no flags, and repeats that are reported.
TEST(KeyTranslatorRoles, CapsLockAsEscapeIsAnOrdinaryPositionalKey) {
    KeyTranslator translator(boardWith("caps:escape"));
    const auto down = translator.translate(KEY_CAPSLOCK, 1);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->type, KeyboardEvent::keyDown);
    // The key code still names the key's position, Caps Lock; the role map says just that it is no
    // modifier.
    EXPECT_EQ(down->keycode, KeyCode::capsLock);
    EXPECT_EQ(down->flags, 0u);
    const auto repeat = translator.translate(KEY_CAPSLOCK, 2);
    ASSERT_TRUE(repeat.has_value());
    EXPECT_EQ(repeat->autorepeat, 1);
    EXPECT_EQ(translator.translate(KEY_CAPSLOCK, 0)->type, KeyboardEvent::keyUp);
    EXPECT_FALSE(translator.capsLock());
}

// Flags describe everything held at that moment, not the key that moved. Alt down gives Command,
// Super down then gives Command and Option, and Alt up leaves Option alone.
TEST(KeyTranslatorRoles, SwappedAltAndSuperTradeFlags) {
    KeyTranslator translator(boardWith("altwin:swap_alt_win"));
    EXPECT_EQ(translator.translate(KEY_LEFTALT, 1)->flags, Modifiers::command | DeviceBit::leftCommand);
    EXPECT_EQ(translator.translate(KEY_LEFTMETA, 1)->flags,
              Modifiers::command | DeviceBit::leftCommand | Modifiers::option | DeviceBit::leftOption);
    EXPECT_EQ(translator.translate(KEY_LEFTALT, 0)->flags, Modifiers::option | DeviceBit::leftOption);
}

// The role is fixed at the press. Were it looked up again at the release, this key would go down
// as Control and come up as Caps Lock, and the Control flag would stay set.
TEST(KeyTranslatorRoles, AHeldKeyKeepsItsRoleUntilReleasedWhenTheLayoutChanges) {
    auto board = boardWith("ctrl:nocaps");
    KeyTranslator translator(board);
    ASSERT_EQ(translator.translate(KEY_CAPSLOCK, 1)->keycode, KeyCode::control);
    // Swaps the map while Caps Lock is down; the translator reads the same board.
    board->publish(std::make_shared<const ModifierRoleMap>(ModifierRoleMap::positional()));
    // C is pressed after the swap and still carries Control from the held key.
    EXPECT_EQ(translator.translate(KEY_C, 1)->flags, Modifiers::control | DeviceBit::leftControl);
    const auto up = translator.translate(KEY_CAPSLOCK, 0);
    EXPECT_EQ(up->keycode, KeyCode::control);
    EXPECT_EQ(up->flags, 0u);
    EXPECT_FALSE(translator.capsLock());
    // The next press follows the new layout.
    translator.translate(KEY_CAPSLOCK, 1);
    // The same key now locks: under the positional map a press of Caps Lock turns the lock on.
    EXPECT_TRUE(translator.capsLock());
}

}  // namespace
}  // namespace corvantis
