#pragma once

#include <cstdint>
#include <memory>

#include "Rule.h"
#include "RuleSet.h"
#include "Trigger.h"

namespace corvantis {

// Something the router decided that the main thread carries out. Fixed in size and free of owned
// text, so that queueing one never allocates.
struct RouterEffect {
    enum class Kind : std::uint8_t {
        // Run `rule` (kept alive by `rules`).
        action,
        // The recording `recording` captured `trigger`.
        capture,
        // The recording `recording` was ended with Escape.
        cancelRecording,
        // The emergency shortcut paused routing.
        panic,
        // The tap missed events and routing started afresh.
        interrupted,
        // Monitor line of a key or media key: `trigger`, `down`, `repeat`.
        monitorKey,
        // Monitor line of a modifier change: `trigger.code` is the key, `flags` the event's flags.
        monitorFlags,
    };

    Kind kind = Kind::action;
    const Rule* rule = nullptr;
    std::shared_ptr<const RuleSet> rules;
    Trigger trigger;
    std::uint64_t flags = 0;
    std::uint64_t recording = 0;
    // Milliseconds since the epoch when the event was routed (monitor lines only).
    std::int64_t time = 0;
    // The focus change (RouterFocus::change) the event was routed in (monitor lines only).
    std::uint32_t focusChange = 0;
    bool down = false;
    bool repeat = false;
};

// Where the router's effects go: applied at once on the main thread, or queued from the reader thread.
class EffectSink {
  public:
    virtual void push(RouterEffect&& effect) = 0;

  protected:
    ~EffectSink() = default;
};

}  // namespace corvantis
