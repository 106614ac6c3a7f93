#include "input/ModifierRoleMap.h"

#include "input/KeyTranslation.h"

namespace corvantis {
namespace {

ModifierRoleMap makePositional() {
    ModifierRoleMap map;
    for (const auto& row : KeyTranslation::keyTable()) {
        // Where several keys share a virtual key, each keeps the role.
        if (map.role(row.evdev) == ModifierRole::none)
            map.set(row.evdev, ModifierRoles::ofVirtualKey(row.virtualKey));
    }
    return map;
}

}  // namespace

const ModifierRoleMap& ModifierRoleMap::positional() {
    static const ModifierRoleMap map = makePositional();
    return map;
}

}  // namespace corvantis
