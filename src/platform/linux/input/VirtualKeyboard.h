#pragma once

#include <linux/input.h>

#include <bitset>
#include <functional>
#include <memory>

#include "input/OutputDevice.h"

namespace corvantis {

// The one virtual keyboard that the tap (keys that pass) and the poster (shortcuts, media keys) write
// to. It remembers which keys are down on it, so that closing it, or a tap that stops, never leaves a
// key held on the desktop. One thread at a time: the tap's reader while it runs (which types the
// shortcuts too), else the thread that starts and stops the tap. So nothing on the key path locks.
class VirtualKeyboard {
  public:
    using Factory = std::function<std::unique_ptr<OutputDevice>()>;

    // The key tapped in front of a modifier's release when the desktop must not take that release for
    // a lone tap. F24: the kernel and every keyboard layout know its code, yet xkeyboard-config gives
    // it no symbol in any evdev layout (F13 to F23 carry launcher, microphone and touchpad functions),
    // so no desktop, application or input method can bind it, and any key between a modifier's press
    // and release makes that modifier part of a chord.
    static constexpr unsigned neutralKey = KEY_F24;

    // The real uinput device.
    VirtualKeyboard();
    explicit VirtualKeyboard(Factory factory);
    ~VirtualKeyboard();

    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // Creates the device unless it exists; false when it cannot be created.
    bool open();
    bool isOpen() const;
    // Releases every key still down, then destroys the device.
    void close();

    // One key event (0 up, 1 down); false when the device is closed or the write failed.
    bool key(unsigned code, int value);
    // Ends a frame (SYN_REPORT).
    bool sync();
    // Sends what was written since the last flush.
    bool flush();
    bool isDown(unsigned code) const;
    // A press and release of neutralKey, each in a frame of its own.
    bool tapNeutralKey();
    // Key-up for every key still down, in one frame.
    void releaseAll();

    int feedbackFd() const;
    bool readFeedback(input_event& event);

  private:
    Factory factory_;
    std::unique_ptr<OutputDevice> device_;
    std::bitset<KEY_CNT> down_;
};

}  // namespace corvantis
