#pragma once

#include <cstdint>

namespace corvantis {

// The platform-free event record the routing logic works on. Key codes and flags use the
// virtual-key layout that the configuration stores; backends translate to and from it.
struct KeyboardEvent {
    enum Type : std::uint32_t {
        keyDown = 10,
        keyUp = 11,
        flagsChanged = 12,
        systemDefined = 14,
        tapDisabledByTimeout = 0xFFFFFFFE,
        tapDisabledByUserInput = 0xFFFFFFFF,
    };
    // System-defined subtype of media (auxiliary control) keys.
    static constexpr std::int16_t mediaSubtype = 8;

    std::uint32_t type = keyDown;
    std::int64_t keycode = 0;
    // Non-zero on an auto-repeat.
    std::int64_t autorepeat = 0;
    // 0 for hardware; injectionMarker on events this program posted.
    std::int64_t userData = 0;
    std::uint64_t flags = 0;
    // System-defined events only: subtype 8 = media keys; data1 bits 16-31 key type,
    // 8-15 state (0x0A down, 0x0B up), bit 0 repeat.
    std::int16_t subtype = 0;
    std::int64_t data1 = 0;
};

// Written into every event the program posts; the engine lets such events pass untouched.
inline constexpr std::int64_t injectionMarker = 0x436F7276'616E7469;  // "Corvanti"
// Written into the releases a tap makes up for the keys still held on a keyboard that went away:
// routing forgets those keys (owed key-ups, modifier holds) and nothing fires.
inline constexpr std::int64_t deviceGoneMarker = 0x436F7276'476F6E65;  // "CorvGone"

// What a handler answers for one event.
enum class Verdict : std::uint8_t {
    pass,
    suppress,
    // Passes a modifier's release after a tap of a key no desktop binds: something inside the
    // modifier's press was swallowed, so the desktop would otherwise see a lone tap of it (GNOME's
    // overview, KDE's launcher, a menu bar, an input-method switch).
    passAfterNeutralTap,
};

}  // namespace corvantis
