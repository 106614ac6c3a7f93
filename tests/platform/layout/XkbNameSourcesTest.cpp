/*
 * Feeds literal text in four formats that name a keyboard setup to the parsers of XkbNameSources
 * and compares each outcome with a whole XkbNames value. Its five fields stand in the order rules,
 * model, layout, variant, options, so a format without a rules entry expects an empty first field.
 * The tests share no state and read nothing from the host's own keyboard settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "layout/XkbNameSources.h"

namespace corvantis {
namespace {

using namespace std::string_literals;

TEST(XkbNameSources, DebianKeyboardDefaultsWithQuotesAndComments) {
    const auto names = XkbNameSources::fromKeyboardDefaults(
        "# KEYBOARD CONFIGURATION FILE\n"
        "\n"
        "# Consult the keyboard(5) manual page.\n"
        "XKBMODEL=\"pc105\"\n"
        "XKBLAYOUT='us,kr'\n"
        "XKBVARIANT=\",kr104\"\n"
        "XKBOPTIONS=ctrl:nocaps  # Caps Lock as Control\n"
        "BACKSPACE=\"guess\"\n");
    EXPECT_EQ(names, (XkbNames{"", "pc105", "us,kr", ",kr104", "ctrl:nocaps"}));
    EXPECT_EQ(XkbNameSources::fromKeyboardDefaults(""), XkbNames{});
}

TEST(XkbNameSources, X11RulesNamesAreFiveNulEndedFields) {
    // The s suffix takes the length from the literal, so the NULs inside it survive; as a plain C
    // string the text would end after "evdev".
    EXPECT_EQ(XkbNameSources::fromRulesNamesProperty("evdev\0pc105\0us,de\0,nodeadkeys\0ctrl:nocaps\0"s),
              (XkbNames{"evdev", "pc105", "us,de", ",nodeadkeys", "ctrl:nocaps"}));
    // Servers leave trailing fields out when they are empty.
    EXPECT_EQ(XkbNameSources::fromRulesNamesProperty("evdev\0pc105\0us\0"s),
              (XkbNames{"evdev", "pc105", "us", "", ""}));
}

TEST(XkbNameSources, KdeConfigCountsOnlyWhenKdeManagesTheLayout) {
    const std::string managed =
        "[$Version]\nupdate_info=kxkb.upd:remove-empty-lists\n\n"
        "[Layout]\nDisplayNames=,\nLayoutList=us,de\nModel=pc104\nOptions=caps:escape,altwin:swap_alt_win\n"
        "ResetOldOptions=true\nUse=true\nVariantList=,nodeadkeys\n";
    EXPECT_EQ(XkbNameSources::fromKdeConfig(managed),
              (XkbNames{"", "pc104", "us,de", ",nodeadkeys", "caps:escape,altwin:swap_alt_win"}));
    // A layout that is switched off yields no value at all, which a caller can tell apart from
    // names that are all empty.
    EXPECT_FALSE(XkbNameSources::fromKdeConfig("[Layout]\nLayoutList=us\nUse=false\n").has_value());
    EXPECT_FALSE(XkbNameSources::fromKdeConfig("[Other]\nUse=true\n").has_value());
}

TEST(XkbNameSources, GnomeSettingsKeepXkbSourcesInOrderAndDropInputMethods) {
    const auto names = XkbNameSources::fromGnomeSettings(
        "org.gnome.desktop.input-sources current uint32 0\n"
        "org.gnome.desktop.input-sources mru-sources @a(ss) []\n"
        "org.gnome.desktop.input-sources per-window false\n"
        "org.gnome.desktop.input-sources show-all-sources false\n"
        "org.gnome.desktop.input-sources sources [('xkb', 'us'), ('ibus', 'hangul'), ('xkb', "
        "'de+nodeadkeys')]\n"
        "org.gnome.desktop.input-sources xkb-options ['ctrl:nocaps', 'compose:ralt']\n");
    // Layouts and variants pair up by position: 'us' has no variant and leaves an empty first
    // entry, 'de+nodeadkeys' splits at the plus sign, and 'hangul' takes a place in neither list.
    EXPECT_EQ(names, (XkbNames{"", "", "us,de", ",nodeadkeys", "ctrl:nocaps,compose:ralt"}));

    const auto empty = XkbNameSources::fromGnomeSettings(
        "org.gnome.desktop.input-sources sources @a(ss) []\n"
        "org.gnome.desktop.input-sources xkb-options @as []\n");
    EXPECT_EQ(empty, XkbNames{});
}

}  // namespace
}  // namespace corvantis
