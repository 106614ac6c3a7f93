#pragma once

#include <optional>
#include <string_view>

#include "layout/XkbNames.h"

// Reads a keyboard layout's XKB names from where each kind of session keeps them.
namespace corvantis::XkbNameSources {

// Debian's /etc/default/keyboard (XKBMODEL="pc105", XKBLAYOUT="us", XKBOPTIONS="ctrl:nocaps"…).
XkbNames fromKeyboardDefaults(std::string_view text);

// The X11 root window's _XKB_RULES_NAMES: rules, model, layout, variant and options, each ended by a
// NUL.
XkbNames fromRulesNamesProperty(std::string_view bytes);

// KDE's kxkbrc; nothing when KDE leaves the layout alone (Use is not true).
std::optional<XkbNames> fromKdeConfig(std::string_view text);

// `gsettings list-recursively org.gnome.desktop.input-sources`: the XKB sources in order (the layouts
// and their variants) and xkb-options. Input-method sources (ibus…) are no XKB layouts and are left
// out; with none left, the layout is empty.
XkbNames fromGnomeSettings(std::string_view listing);

}  // namespace corvantis::XkbNameSources
