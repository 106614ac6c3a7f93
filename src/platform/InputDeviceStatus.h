#pragma once

#include <string>

namespace corvantis {

// One input device as Diagnostics lists it.
struct InputDeviceStatus {
    enum class State { remapped, untouched, unreadable };

    // As the device calls itself; empty when it could not be read.
    std::string name;
    // Where it is (/dev/input/event3).
    std::string node;
    State state = State::untouched;
    // What happens to the rest of a remapped device, or why a device is left untouched.
    std::string detail;
};

}  // namespace corvantis
