#include "rules/KeyboardLayout.h"

#include <array>

namespace corvantis::KeyboardLayout {

const std::vector<std::vector<std::int64_t>>& rows() {
    static const std::vector<std::vector<std::int64_t>> keyRows{
        {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111},
        {53, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 51},
        {48, 12, 13, 14, 15, 17, 16, 32, 34, 31, 35},
        {0, 1, 2, 3, 5, 4, 38, 40, 37, 36},
        {6, 7, 8, 9, 11, 45, 46, 43, 47, 44},
        {49, 117, 115, 119, 116, 121, 123, 125, 126, 124},
    };
    return keyRows;
}

std::span<const std::int64_t> modifierTaps() {
    static constexpr std::array<std::int64_t, 8> codes{55, 54, 58, 61, 59, 62, 56, 60};
    return codes;
}

std::span<const std::int64_t> mediaKeys() {
    static constexpr std::array<std::int64_t, 8> codes{0, 1, 7, 2, 3, 16, 17, 18};
    return codes;
}

std::span<const ModifierChip> chips() {
    static constexpr std::array<ModifierChip, 5> list{{
        {"Ctrl", 0x40000},
        {"Alt", 0x80000},
        {"Shift", 0x20000},
        {"Super", 0x100000},
        {"Fn", 0x800000},
    }};
    return list;
}

}  // namespace corvantis::KeyboardLayout
