#pragma once

#include <functional>
#include <vector>

#include "InputDeviceStatus.h"

namespace corvantis {

// Every input device of the session and what the tap does with it. Main thread; reading the list may
// open each device to learn what it is, so it is asked for when it is shown, not on a timer.
class InputDeviceInventory {
  public:
    virtual ~InputDeviceInventory() = default;

    virtual std::vector<InputDeviceStatus> devices() const = 0;
    // Called on the main thread when a fresher list than the last devices() answer has arrived (a
    // list that comes from elsewhere, the input service, arrives later than it is asked for).
    virtual void onChanged(std::function<void()> changed) { (void)changed; }
};

}  // namespace corvantis
