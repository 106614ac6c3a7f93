#pragma once

#include <linux/input.h>

namespace corvantis {

// The raw far end of the virtual keyboard: a uinput device, or a recorder in tests.
// VirtualKeyboard serialises every call.
class OutputDevice {
  public:
    virtual ~OutputDevice() = default;

    virtual bool write(unsigned type, unsigned code, int value) = 0;
    // Readable when the desktop sent something to the device (LED changes); -1 when there is no such channel.
    virtual int feedbackFd() const = 0;
    // The next event the desktop sent, without blocking; false when there is none.
    virtual bool readFeedback(input_event& event) = 0;
};

}  // namespace corvantis
