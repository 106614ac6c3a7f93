#pragma once

#include <linux/input.h>

namespace corvantis {

// A keyboard key, as opposed to a button (mouse, joystick, gamepad, touch, tool): the codes our virtual
// keyboard declares. The BTN_* ranges would make the desktop take a device for a pointer or a joystick.
constexpr bool isKeyboardKey(unsigned code) {
    const bool button = (code >= BTN_MISC && code < KEY_OK) ||
                        (code >= BTN_DPAD_UP && code < KEY_ALS_TOGGLE) ||
                        (code >= BTN_TRIGGER_HAPPY && code <= KEY_MAX);
    return code != KEY_RESERVED && code <= KEY_MAX && !button;
}

}  // namespace corvantis
