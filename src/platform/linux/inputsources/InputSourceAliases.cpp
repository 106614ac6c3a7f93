/*
 * Translates identifiers by scanning one small fixed table in either direction; those outside it
 * come back unchanged. Several framework ids share an alias, so "us" turned into its alias and
 * back yields four candidates, not "us" alone.
 */
#include "inputsources/InputSourceAliases.h"

#include <algorithm>
#include <array>

namespace corvantis::InputSourceAliases {

namespace {

struct Alias {
    const char* alias;
    std::vector<std::string> frameworkIds;
};

// IBus engine names, fcitx5 input method names, KDE layout names and GNOME's sources, in that order.
const std::array<Alias, 2>& table() {
    static const std::array<Alias, 2> aliases{{
        {kEnglish, {"xkb:us::eng", "keyboard-us", "us", "xkb:us"}},
        {kKorean, {"hangul", "ibus:hangul"}},
    }};
    return aliases;
}

}  // namespace

std::string aliasOf(const std::string& frameworkId) {
    for (const Alias& entry : table()) {
        // Whole strings are compared: "keyboard-us" becomes the English alias, while
        // "keyboard-us-intl" stays as it is.
        if (std::ranges::find(entry.frameworkIds, frameworkId) != entry.frameworkIds.end()) {
            return entry.alias;
        }
    }
    return frameworkId;
}

std::vector<std::string> frameworkIds(const std::string& id) {
    for (const Alias& entry : table()) {
        if (id == entry.alias) {
            return entry.frameworkIds;
        }
    }
    return {id};
}

}  // namespace corvantis::InputSourceAliases
