#pragma once

#include <optional>
#include <string>

#include "StandardShortcuts.h"

namespace corvantis {

// A GNOME accelerator ("<Super>space", "<Primary><Shift>Tab") as the key and flags to post. Nothing for
// a key without a place on the keyboard layout the configuration uses (XF86Keyboard, for one).
std::optional<KeyChord> parseGnomeAccelerator(const std::string& accelerator);

}  // namespace corvantis
