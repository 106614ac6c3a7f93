#pragma once

#include <optional>

namespace corvantis {

// The desktop's colour-scheme preference, as the XDG desktop portal publishes it
// (org.freedesktop.appearance color-scheme): true for dark, false for light, nothing when the desktop
// states no preference or runs no portal. Asked once, with a short time limit, before the window exists.
std::optional<bool> desktopPrefersDark();

}  // namespace corvantis
