#pragma once

#include <cstdint>

namespace corvantis {

// Device-independent modifier bits in the event-flag layout that triggers store.
namespace Modifiers {
inline constexpr std::uint64_t capsLock = 0x10000;
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t fn = 0x800000;

// The only bits a trigger may carry.
inline constexpr std::uint64_t mask = shift | control | option | command | fn;  // 0x9E0000
static_assert(mask == 0x9E0000);
}  // namespace Modifiers

}  // namespace corvantis
