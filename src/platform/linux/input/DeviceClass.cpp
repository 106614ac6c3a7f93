/*
 * Sorts an input node into keyboard, media keys or left alone, using only the capabilities
 * libevdev reports for it. DeviceClass::of first picks a role from the declared keys, then lets
 * the screen and game checks take that role away, and only for a node that keeps it works out
 * whether a mirror is needed. The helpers keep no state and read no events.
 */
#include "input/DeviceClass.h"

#include <libevdev/libevdev.h>

#include <array>

#include "input/KeyboardKeys.h"

namespace corvantis {
namespace {

constexpr std::array kMediaKeys{KEY_VOLUMEUP,  KEY_VOLUMEDOWN,   KEY_MUTE,
                                KEY_PLAYPAUSE, KEY_NEXTSONG,     KEY_PREVIOUSSONG,
                                KEY_PLAYCD,    KEY_BRIGHTNESSUP, KEY_BRIGHTNESSDOWN};
// All five must be declared, so a node with KEY_ENTER and KEY_SPACE alone is no keyboard and falls
// through to the media key test.
constexpr std::array kKeyboardMarks{KEY_A, KEY_Z, KEY_SPACE, KEY_ENTER, KEY_LEFTSHIFT};

bool has(const libevdev* device, unsigned type, unsigned code) {
    return libevdev_has_event_code(device, type, code) != 0;
}

template <std::size_t N>
bool hasAll(const libevdev* device, const std::array<int, N>& codes) {
    for (int code : codes) {
        if (!has(device, EV_KEY, static_cast<unsigned>(code)))
            return false;
    }
    return true;
}

template <std::size_t N>
bool hasAny(const libevdev* device, const std::array<int, N>& codes) {
    for (int code : codes) {
        if (has(device, EV_KEY, static_cast<unsigned>(code)))
            return true;
    }
    return false;
}

// An absolute axis that can report something: declared axes whose minimum equals their maximum are
// left over from a HID descriptor and never move.
bool realAxis(const libevdev* device, unsigned code) {
    const input_absinfo* info = libevdev_get_abs_info(device, code);
    // Null means the axis is not declared. A range of 0 to 0 fails, 0 to 1023 passes.
    return info != nullptr && info->maximum > info->minimum;
}

// Motion needs both axes plus a button, touch or property bit that backs them up, so REL_X alone
// or BTN_LEFT alone gives false.
bool movesAPointer(const libevdev* device) {
    const bool mouse =
        has(device, EV_REL, REL_X) && has(device, EV_REL, REL_Y) &&
        (has(device, EV_KEY, BTN_LEFT) || libevdev_has_property(device, INPUT_PROP_POINTING_STICK));
    const bool touch = has(device, EV_KEY, BTN_TOUCH) || has(device, EV_KEY, BTN_TOOL_FINGER) ||
                       has(device, EV_KEY, BTN_LEFT) || libevdev_has_property(device, INPUT_PROP_POINTER);
    const bool absolute = (realAxis(device, ABS_X) && realAxis(device, ABS_Y)) ||
                          (realAxis(device, ABS_MT_POSITION_X) && realAxis(device, ABS_MT_POSITION_Y));
    return mouse || (absolute && touch);
}

bool screenBound(const libevdev* device) {
    const bool absolute = realAxis(device, ABS_X) || realAxis(device, ABS_MT_POSITION_X);
    const bool direct = libevdev_has_property(device, INPUT_PROP_DIRECT) != 0;
    const bool pen = has(device, EV_KEY, BTN_TOOL_PEN) || has(device, EV_KEY, BTN_STYLUS);
    // A touchpad has absolute axes too, but neither the direct property nor a pen tool, so it is
    // not held back here.
    return absolute && (direct || pen);
}

bool gameController(const libevdev* device) {
    return libevdev_has_event_type(device, EV_FF) || has(device, EV_KEY, BTN_GAMEPAD) ||
           has(device, EV_KEY, BTN_JOYSTICK);
}

// Whether the node can send anything besides keyboard keys and their scan codes; LEDs and repeat
// settings run from the desktop to the device, and the virtual keyboard carries those.
bool sendsMoreThanKeys(const libevdev* device) {
    // Starts after EV_SYN, which every node has and which would make each one count as sending
    // more.
    for (unsigned type = EV_KEY; type <= EV_MAX; ++type) {
        if (type == EV_LED || type == EV_REP || !libevdev_has_event_type(device, type))
            continue;
        const int last = libevdev_event_type_get_max(type);
        for (int code = 0; code <= last; ++code) {
            const auto c = static_cast<unsigned>(code);
            if (!has(device, type, c))
                continue;
            // DeviceReader::handle splits keys with the same isKeyboardKey test; if the two
            // differed, a key could be sent to a mirror that was never made.
            const bool routedKey = type == EV_KEY && isKeyboardKey(c);
            const bool scanCode = type == EV_MSC && c == MSC_SCAN;
            const bool deadAxis = type == EV_ABS && !realAxis(device, c);
            if (!routedKey && !scanCode && !deadAxis)
                return true;
        }
    }
    return false;
}

}  // namespace

DeviceClass DeviceClass::of(const libevdev* device) {
    DeviceClass result;
    result.pointer = movesAPointer(device);
    if (hasAll(device, kKeyboardMarks))
        result.role = DeviceRole::keyboard;
    else if (hasAny(device, kMediaKeys))
        result.role = DeviceRole::mediaKeys;
    else
        result.leftAlone = LeftAlone::noKeysToRemap;

    // Checked only when a role was found, so a touchscreen without matching keys keeps
    // noKeysToRemap as its reason.
    if (result.role && screenBound(device))
        result.leftAlone = LeftAlone::screenBound;
    else if (result.role && gameController(device))
        result.leftAlone = LeftAlone::gameController;
    // Keeps role and leftAlone exclusive: a node left alone has no role and mirrored stays false,
    // though pointer is still filled in.
    if (result.leftAlone != LeftAlone::no) {
        result.role.reset();
        return result;
    }
    result.mirrored = sendsMoreThanKeys(device);
    return result;
}

}  // namespace corvantis
