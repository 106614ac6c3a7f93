#pragma once

#include <optional>

#include "input/InputDevice.h"

struct libevdev;

namespace corvantis {

// What the tap makes of an input node, judged by what the node can really do: the keys it declares,
// the axes that have a range, its INPUT_PROP bits. One stray bit decides nothing: consumer-control
// interfaces of many keyboards declare pointer buttons or axes they never send.
struct DeviceClass {
    // Why a node is left to the desktop untouched.
    enum class LeftAlone {
        no,
        // No key the rules can name: a mouse, a lid switch or power button alone, a sensor.
        noKeysToRemap,
        // Screen-bound (touchscreen, pen tablet): the desktop maps it to a screen by its own identity.
        screenBound,
        // A joystick or gamepad, or a device with force feedback: games read it directly and drive
        // its rumble, which a copy cannot carry back.
        gameController,
    };

    static DeviceClass of(const libevdev* device);

    // Set when the tap grabs the node.
    std::optional<DeviceRole> role;
    // The node sends more than keyboard keys (switches, pointer motion, buttons, other MSC events):
    // those go on, unchanged, through a copy of the node that declares the same capabilities.
    bool mirrored = false;
    // The node really moves a pointer (not just a stray REL_X or BTN_LEFT bit).
    bool pointer = false;
    LeftAlone leftAlone = LeftAlone::no;
};

}  // namespace corvantis
