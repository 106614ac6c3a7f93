#pragma once

#include <linux/input.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/OutputDevice.h"

namespace corvantis {

// What a grabbed node carries: a full keyboard, or only media/brightness hot-keys.
enum class DeviceRole { keyboard, mediaKeys };

// One source of key events for the tap's reader: an evdev node, or a pipe in tests.
// Used from the reader thread only.
class InputDevice {
  public:
    enum class ReadStatus { event, empty, gone };
    enum class GrabResult { grabbed, busy, gone };

    virtual ~InputDevice() = default;

    virtual int fd() const = 0;
    virtual std::string path() const = 0;
    virtual DeviceRole role() const = 0;
    // The next pending event, without blocking.
    virtual ReadStatus next(input_event& event) = 0;
    // Some key of the device is held right now (EVIOCGKEY).
    virtual bool anyKeyDown() = 0;
    virtual GrabResult grab() = 0;
    virtual void ungrab() = 0;
    virtual bool ledOn(unsigned led) = 0;
    virtual void setLed(unsigned led, bool on) = 0;

    // The node sends more than keyboard keys (switches, pointer motion, buttons…): what the tap does
    // not route goes to a copy of it, made by openMirror() before the grab.
    virtual bool needsMirror() const { return false; }
    // Nothing when the copy cannot be made; the node is then left to the desktop.
    virtual std::unique_ptr<OutputDevice> openMirror() { return nullptr; }
    // Its switches that are on now (a lid closed, tablet mode), for a copy that starts with all off.
    virtual std::vector<unsigned> switchesOn() { return {}; }
};

}  // namespace corvantis
