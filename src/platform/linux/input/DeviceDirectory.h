#pragma once

#include <memory>
#include <vector>

#include "input/InputDevice.h"

namespace corvantis {

// Where the tap's reader finds its devices: the /dev/input folder, or a test's list of pipes.
// Used from the reader thread only (the first scan runs in install(), before the thread starts).
class DeviceDirectory {
  public:
    virtual ~DeviceDirectory() = default;

    // Every usable device not handed out before.
    virtual std::vector<std::unique_ptr<InputDevice>> scan() = 0;
    // Readable when devices may have appeared (then call scan()); -1 when nothing is watched.
    virtual int watchFd() const = 0;
    // Consumes the pending notifications of watchFd().
    virtual void drainWatch() = 0;
    // A device handed out before went away; it may be handed out again when it comes back.
    virtual void forget(const InputDevice& device) = 0;
};

}  // namespace corvantis
