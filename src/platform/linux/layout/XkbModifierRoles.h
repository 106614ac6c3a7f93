#pragma once

#include <optional>

#include "input/ModifierRoleMap.h"
#include "layout/XkbNames.h"

namespace corvantis::XkbModifierRoles {

// Compiles the layout with libxkbcommon and gives each key the modifier its press sets there: Caps
// Lock with ctrl:nocaps becomes a Control, Alt and Super swap with altwin:swap_alt_win, Caps Lock with
// caps:escape is no modifier at all. Keys the keymap does not define, and Fn, keep their positional
// role.
// Nothing when the layout does not compile. Slow (milliseconds): never on the key path.
std::optional<ModifierRoleMap> derive(const XkbNames& names);

}  // namespace corvantis::XkbModifierRoles
