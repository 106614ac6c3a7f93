#pragma once

#include <cstdint>

namespace corvantis {

// Posts synthetic events into the session. Every posted event carries the injection marker.
class EventPoster {
  public:
    virtual ~EventPoster() = default;

    // One key event with exactly `flags` as its modifiers (they replace the held ones).
    // False when the event cannot be made.
    virtual bool postKey(std::int64_t keycode, bool down, std::uint64_t flags) = 0;
    // One system-defined media-key event (subtype 8) with this data1. False when it cannot be made.
    virtual bool postMedia(std::int64_t data1) = 0;
};

}  // namespace corvantis
