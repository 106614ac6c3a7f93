#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace corvantis::KeyboardLayout {

// The on-screen keyboard of the recorder sheet, as virtual key codes (the file's layout).

// Six rows, function keys first.
const std::vector<std::vector<std::int64_t>>& rows();

// Lone modifier taps, left and right told apart; 61 (right Alt) makes a rightOption trigger.
std::span<const std::int64_t> modifierTaps();

// Media keys by auxiliary type.
std::span<const std::int64_t> mediaKeys();

struct ModifierChip {
    const char* name;
    std::uint64_t mask;
};
// The modifier chips of the pick tab, in the order shown.
std::span<const ModifierChip> chips();

}  // namespace corvantis::KeyboardLayout
