#pragma once

#include <memory>

#include "input/EventBatch.h"
#include "input/OutputDevice.h"

struct libevdev;
struct libevdev_uinput;

namespace corvantis {

// A uinput copy of a grabbed node, for everything of it that is not a keyboard key: switches, pointer
// motion and buttons, wheels, other MSC events. It keeps the node's name, ids and INPUT_PROP bits, so
// udev, hwdb entries and the desktop's device quirks treat it as they treated the node (a lid switch
// gets the "power-switch" tag systemd-logind watches); its phys marks it as ours, so the tap never
// grabs it. Keyboard keys, LEDs and auto-repeat stay with the virtual keyboard.
class UinputMirror : public OutputDevice {
  public:
    static constexpr const char* physPrefix = "corvantis/mirror";

    // Nothing when /dev/uinput cannot be opened or the device cannot be made.
    static std::unique_ptr<UinputMirror> create(const libevdev* source,
                                                const char* uinputPath = "/dev/uinput");
    // What the copy of `source` declares.
    static void describe(libevdev* mirror, const libevdev* source);
    ~UinputMirror() override;

    UinputMirror(const UinputMirror&) = delete;
    UinputMirror& operator=(const UinputMirror&) = delete;

    bool write(unsigned type, unsigned code, int value) override;
    bool flush() override { return batch_.flush(); }
    // The desktop has nothing to send back: the copy carries no LEDs.
    int feedbackFd() const override { return -1; }
    bool readFeedback(input_event&) override { return false; }

  private:
    UinputMirror(int fd, libevdev_uinput* device);

    int fd_;
    libevdev_uinput* device_;
    EventBatch batch_;
};

}  // namespace corvantis
