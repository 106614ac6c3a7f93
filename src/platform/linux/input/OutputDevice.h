#pragma once

#include <linux/input.h>

namespace corvantis {

// The raw far end of the virtual keyboard: a uinput device, or a recorder in tests.
// One thread at a time (the reader's while it runs).
class OutputDevice {
  public:
    virtual ~OutputDevice() = default;

    virtual bool write(unsigned type, unsigned code, int value) = 0;
    // Hands on what was written since the last flush, whole frames in order: a device that gathers
    // its writes (uinput) sends them in one system call here.
    virtual bool flush() { return true; }
    // Readable when the desktop sent something to the device (LED changes); -1 when there is no such channel.
    virtual int feedbackFd() const = 0;
    // The next event the desktop sent, without blocking; false when there is none.
    virtual bool readFeedback(input_event& event) = 0;
};

}  // namespace corvantis
