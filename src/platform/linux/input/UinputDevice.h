#pragma once

#include <memory>

#include "input/EventBatch.h"
#include "input/OutputDevice.h"
#include "input/VirtualKeyboardIdentity.h"

struct libevdev;
struct libevdev_uinput;

namespace corvantis {

// A uinput keyboard made with libevdev: every keyboard key (no buttons, so no desktop takes it for a
// pointer), kernel auto-repeat (EV_REP) and the keyboard LEDs, whose changes the desktop sends back.
class UinputDevice : public OutputDevice {
  public:
    // Nothing when /dev/uinput cannot be opened or the device cannot be made.
    static std::unique_ptr<UinputDevice> create(const DeviceIdentity& identity,
                                                const char* uinputPath = "/dev/uinput");
    ~UinputDevice() override;

    // What the device is made from: the identity, every keyboard key, EV_REP and the LEDs.
    static void describe(libevdev* device, const DeviceIdentity& identity);

    UinputDevice(const UinputDevice&) = delete;
    UinputDevice& operator=(const UinputDevice&) = delete;

    bool write(unsigned type, unsigned code, int value) override;
    bool flush() override { return batch_.flush(); }
    int feedbackFd() const override { return fd_; }
    bool readFeedback(input_event& event) override;

  private:
    UinputDevice(int fd, libevdev_uinput* device);

    int fd_;
    libevdev_uinput* device_;
    EventBatch batch_;
};

}  // namespace corvantis
