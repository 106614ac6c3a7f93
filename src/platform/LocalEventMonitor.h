#pragma once

#include <functional>

#include "KeyboardEvent.h"

namespace corvantis {

// Sees the key events delivered to this application's own windows; used to record triggers
// when no global tap runs. A suppressed event never reaches the window.
class LocalEventMonitor {
  public:
    using Handler = std::function<Verdict(const KeyboardEvent&)>;

    virtual ~LocalEventMonitor() = default;

    // Replaces any handler installed before.
    virtual void install(Handler handler) = 0;
    virtual void remove() = 0;
};

}  // namespace corvantis
