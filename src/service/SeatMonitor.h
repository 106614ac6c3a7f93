#pragma once

#include <functional>

#include "SeatState.h"

namespace corvantis {

// Follows who is in front at seat0: the active session's user and whether it is locked. Main thread.
class SeatMonitor {
  public:
    virtual ~SeatMonitor() = default;

    virtual SeatState state() const = 0;
    // Called on the main thread after every change of state().
    virtual void onChanged(std::function<void()> changed) = 0;
};

}  // namespace corvantis
