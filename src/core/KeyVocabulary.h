#pragma once

#include <cstdint>

#include "Modifiers.h"

namespace corvantis {

// The names of the numbers keys and events carry, in the layout the configuration stores: virtual key
// codes, the device-dependent flag bits that tell a left modifier from a right one, and media key types.
// (The device-independent modifier bits are in Modifiers.h.)

namespace KeyCode {
inline constexpr std::int64_t a = 0;
inline constexpr std::int64_t s = 1;
inline constexpr std::int64_t d = 2;
inline constexpr std::int64_t g = 5;
inline constexpr std::int64_t z = 6;
inline constexpr std::int64_t x = 7;
inline constexpr std::int64_t c = 8;
inline constexpr std::int64_t v = 9;
inline constexpr std::int64_t b = 11;
inline constexpr std::int64_t q = 12;
inline constexpr std::int64_t w = 13;
inline constexpr std::int64_t k = 40;
inline constexpr std::int64_t returnKey = 36;
inline constexpr std::int64_t tab = 48;
inline constexpr std::int64_t space = 49;
inline constexpr std::int64_t escape = 53;
inline constexpr std::int64_t rightCommand = 54;
inline constexpr std::int64_t command = 55;
inline constexpr std::int64_t shift = 56;
inline constexpr std::int64_t capsLock = 57;
inline constexpr std::int64_t option = 58;
inline constexpr std::int64_t control = 59;
inline constexpr std::int64_t rightShift = 60;
inline constexpr std::int64_t rightOption = 61;
inline constexpr std::int64_t rightControl = 62;
inline constexpr std::int64_t function = 63;
inline constexpr std::int64_t f1 = 122;
inline constexpr std::int64_t f2 = 120;
inline constexpr std::int64_t f3 = 99;
inline constexpr std::int64_t f4 = 118;
inline constexpr std::int64_t f5 = 96;
inline constexpr std::int64_t f6 = 97;
}  // namespace KeyCode

// Which physical modifier is down, beside the device-independent bit it shares with its twin.
namespace DeviceBit {
inline constexpr std::uint64_t leftControl = 0x1;
inline constexpr std::uint64_t leftShift = 0x2;
inline constexpr std::uint64_t rightShift = 0x4;
inline constexpr std::uint64_t leftCommand = 0x8;
inline constexpr std::uint64_t rightCommand = 0x10;
inline constexpr std::uint64_t leftOption = 0x20;
inline constexpr std::uint64_t rightOption = 0x40;
inline constexpr std::uint64_t rightControl = 0x2000;
}  // namespace DeviceBit

// Media (auxiliary control) key types.
namespace MediaKey {
inline constexpr std::int64_t volumeUp = 0;
inline constexpr std::int64_t volumeDown = 1;
inline constexpr std::int64_t brightnessUp = 2;
inline constexpr std::int64_t brightnessDown = 3;
inline constexpr std::int64_t mute = 7;
inline constexpr std::int64_t playPause = 16;
inline constexpr std::int64_t next = 17;
inline constexpr std::int64_t previous = 18;
}  // namespace MediaKey

// Control+Shift+Command with Escape: the emergency pause.
inline constexpr std::uint64_t emergencyModifiers =
    Modifiers::control | Modifiers::shift | Modifiers::command;
static_assert(emergencyModifiers == 0x160000);

}  // namespace corvantis
