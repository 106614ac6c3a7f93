/*
 * Makes a uinput keyboard through libevdev and writes key events to it, each closed by its own
 * SYN_REPORT so that readers see it as a separate frame. Taps and chords all end in write(), the
 * one path to the device. The object owns the device: the node exists until the destructor removes
 * it.
 */
#include "PhysicalKeyboard.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "KeyStream.h"
#include "ReplayDevice.h"

namespace corvantis::vmtest {
namespace {

// Buttons would make the kernel's and a desktop's classification see a mouse or a joystick.
bool isKeyboardKey(unsigned code) {
    // The ranges are half-open: KEY_OK and KEY_ALS_TOGGLE are keys again and stay in, while
    // everything from BTN_TRIGGER_HAPPY upwards is left out. KEY_PLAYPAUSE lies below BTN_MISC and
    // is kept.
    const bool buttons = (code >= BTN_MISC && code < KEY_OK) ||
                         (code >= BTN_DPAD_UP && code < KEY_ALS_TOGGLE) || code >= BTN_TRIGGER_HAPPY;
    return code != KEY_RESERVED && !buttons;
}

}  // namespace

std::unique_ptr<PhysicalKeyboard> PhysicalKeyboard::create(const std::string& name) {
    libevdev* description = libevdev_new();
    libevdev_set_name(description, name.c_str());
    libevdev_set_id_bustype(description, BUS_USB);
    libevdev_set_id_vendor(description, 0x1d6b);
    libevdev_set_id_product(description, 0x0104);
    libevdev_enable_event_type(description, EV_KEY);
    for (unsigned code = 1; code <= KEY_MAX; ++code) {
        if (isKeyboardKey(code))
            libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    }
    libevdev_enable_event_type(description, EV_LED);
    libevdev_enable_event_code(description, EV_LED, LED_CAPSL, nullptr);
    libevdev_uinput* device = nullptr;
    // With LIBEVDEV_UINPUT_OPEN_MANAGED libevdev opens and closes the uinput descriptor itself.
    // The made device does not depend on the description, which is freed on success and failure
    // alike.
    const int status = libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &device);
    libevdev_free(description);
    if (status != 0)
        return nullptr;
    return std::unique_ptr<PhysicalKeyboard>(new PhysicalKeyboard(device));
}

PhysicalKeyboard::PhysicalKeyboard(libevdev_uinput* device) : device_(device) {
    const char* node = libevdev_uinput_get_devnode(device);
    // libevdev may find no node, and a std::string must not be built from null. With an empty path
    // grabbedByOther answers false.
    node_ = node ? node : "";
}

PhysicalKeyboard::~PhysicalKeyboard() {
    libevdev_uinput_destroy(device_);
}

std::int64_t PhysicalKeyboard::write(unsigned code, int value) {
    const std::int64_t before = monotonicNow();
    libevdev_uinput_write_event(device_, EV_KEY, code, value);
    libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0);
    return before;
}

void PhysicalKeyboard::tap(unsigned code) {
    press(code);
    release(code);
}

void PhysicalKeyboard::chord(std::initializer_list<unsigned> modifiers, unsigned key) {
    for (unsigned modifier : modifiers)
        press(modifier);
    tap(key);
    // Copied into a vector to be walked backwards: chord({KEY_CAPSLOCK}, KEY_C) writes Caps down,
    // C down, C up, Caps up.
    std::vector<unsigned> held(modifiers);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        release(*it);
}

bool PhysicalKeyboard::grabbedByOther() const {
    // Qualified because the plain name would find this member, which takes no argument.
    return vmtest::grabbedByOther(node_);
}

}  // namespace corvantis::vmtest
