#pragma once

#include <linux/input-event-codes.h>

#include <array>

#include "input/ModifierRole.h"

namespace corvantis {

// The modifier role of every evdev key code. A plain value, looked up on the key path without
// allocating.
class ModifierRoleMap {
  public:
    static constexpr unsigned codeCount = KEY_MAX + 1;

    // Every key as its position says: Caps Lock a lock, Alt an Option, Super a Command, and so on.
    static const ModifierRoleMap& positional();

    ModifierRole role(unsigned evdevCode) const {
        return evdevCode < codeCount ? roles_[evdevCode] : ModifierRole::none;
    }
    void set(unsigned evdevCode, ModifierRole role) {
        if (evdevCode < codeCount)
            roles_[evdevCode] = role;
    }

    bool operator==(const ModifierRoleMap&) const = default;

  private:
    std::array<ModifierRole, codeCount> roles_{};
};

}  // namespace corvantis
