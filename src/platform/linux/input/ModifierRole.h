#pragma once

#include <cstdint>
#include <string_view>

namespace corvantis {

// What a physical key does to the modifier flags, as the session's keyboard layout makes it.
enum class ModifierRole : std::uint8_t {
    none,
    capsLock,
    leftShift,
    rightShift,
    leftControl,
    rightControl,
    leftOption,
    rightOption,
    leftCommand,
    rightCommand,
    function,
};

inline constexpr std::size_t modifierRoleCount = static_cast<std::size_t>(ModifierRole::function) + 1;

namespace ModifierRoles {

// The virtual key a key with this role reports its flag changes as; -1 for none.
std::int64_t virtualKey(ModifierRole role);
// The role of a virtual key by its position on the keyboard.
ModifierRole ofVirtualKey(std::int64_t virtualKey);
// Flag bits held down while a key with this role is down (none for Caps Lock: a lock, not a hold).
std::uint64_t heldFlags(ModifierRole role);
// "left Control", "Caps Lock"…; empty for none.
std::string_view name(ModifierRole role);

}  // namespace ModifierRoles

}  // namespace corvantis
