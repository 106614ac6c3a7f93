#pragma once

#include <cstdint>

#include "Trigger.h"

namespace corvantis {

// One decision of a router that runs in another process (the input service), as it reaches the
// program: a rule to run (named by its rule list's generation and its place in that list), a
// captured trigger, a monitor line, a pause, an interruption.
struct RoutedEffect {
    enum class Kind : std::uint8_t {
        action = 1,
        capture,
        cancelRecording,
        panic,
        interrupted,
        monitorKey,
        monitorFlags,
    };
    Kind kind = Kind::action;
    std::uint64_t generation = 0;
    std::uint32_t ruleIndex = 0;
    Trigger trigger;
    std::uint64_t flags = 0;
    std::uint64_t recording = 0;
    // Milliseconds since the epoch when the event was routed.
    std::int64_t time = 0;
    bool down = false;
    bool repeat = false;
    // Numbers every action, so that a toggle's input-switch chord can be asked for once.
    std::uint64_t press = 0;
    // The program's focus change (Focus::change) the event was routed in.
    std::uint32_t focusChange = 0;

    friend bool operator==(const RoutedEffect&, const RoutedEffect&) = default;
};

}  // namespace corvantis
