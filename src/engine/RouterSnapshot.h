#pragma once

#include <cstdint>
#include <memory>

#include "RouterFocus.h"
#include "RuleSet.h"

namespace corvantis {

// What the main thread tells the router: published whole and never changed, so the reader thread
// picks up a consistent view with one atomic load.
struct RouterSnapshot {
    std::shared_ptr<const RuleSet> rules;
    bool paused = false;
    bool monitoring = false;
    // The recording under way (0: none). Numbered so that a capture reaches only the recording it was
    // made for, and the router knows a recording it ended itself is over before the main thread does.
    std::uint64_t recording = 0;
    // Emergency pauses the main thread has taken in; the router stays paused while it has raised more.
    std::uint64_t panicsSeen = 0;
    // The focus in these rules' slots when they were published; a focus published on its own since
    // (KeyRouter::publishFocus) wins once it counts in these rules.
    RouterFocus focus;
};

}  // namespace corvantis
