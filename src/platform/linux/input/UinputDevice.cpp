/*
 * Builds a virtual keyboard through uinput and carries events both ways. create() opens the node,
 * has describe() fill in a libevdev description and makes the kernel device from it. Written
 * events gather in a batch until a flush, while LED changes from the desktop are read back through
 * the descriptor create() opened.
 */
#include "input/UinputDevice.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "input/KeyboardKeys.h"

namespace corvantis {
namespace {

struct EvdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};

}  // namespace

void UinputDevice::describe(libevdev* device, const DeviceIdentity& identity) {
    // libevdev duplicates the text, so the temporary string may go away when the statement ends.
    libevdev_set_name(device, std::string(identity.name).c_str());
    libevdev_set_phys(device, std::string(identity.phys).c_str());
    libevdev_set_id_bustype(device, identity.bustype);
    libevdev_set_id_vendor(device, identity.vendor);
    libevdev_set_id_product(device, identity.product);
    libevdev_set_id_version(device, identity.version);

    libevdev_enable_event_type(device, EV_KEY);
    for (unsigned code = 0; code <= KEY_MAX; ++code) {
        if (isKeyboardKey(code))
            libevdev_enable_event_code(device, EV_KEY, code, nullptr);
    }
    // The desktop and the kernel repeat held keys themselves; the tap never forwards repeats.
    libevdev_enable_event_type(device, EV_REP);
    // Both are milliseconds: a held key starts repeating after 250 and then repeats about 30 times
    // a second (1000 / 33). libevdev takes EV_REP values through a pointer to int.
    const int delay = 250;
    const int period = 33;
    libevdev_enable_event_code(device, EV_REP, REP_DELAY, &delay);
    libevdev_enable_event_code(device, EV_REP, REP_PERIOD, &period);
    libevdev_enable_event_type(device, EV_LED);
    for (unsigned led : {LED_NUML, LED_CAPSL, LED_SCROLLL, LED_COMPOSE, LED_KANA})
        libevdev_enable_event_code(device, EV_LED, led, nullptr);
}

std::unique_ptr<UinputDevice> UinputDevice::create(const DeviceIdentity& identity, const char* uinputPath) {
    // Read access is needed for the LED feedback, and O_NONBLOCK makes readFeedback() return
    // instead of stalling the thread when nothing is queued.
    const int fd = ::open(uinputPath, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<libevdev, EvdevDeleter> description(libevdev_new());
    describe(description.get(), identity);
    libevdev_uinput* device = nullptr;
    // libevdev does not take over a descriptor passed in by the caller, so closing it stays our
    // job, here on failure and in the destructor otherwise.
    if (libevdev_uinput_create_from_device(description.get(), fd, &device) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<UinputDevice>(new UinputDevice(fd, device));
}

UinputDevice::UinputDevice(int fd, libevdev_uinput* device)
    : fd_(fd), device_(device), batch_(libevdev_uinput_get_fd(device)) {}

UinputDevice::~UinputDevice() {
    // Gathered events go out while the device still exists, and the device is destroyed while its
    // descriptor is still open, since libevdev uses it for that.
    batch_.flush();
    libevdev_uinput_destroy(device_);
    ::close(fd_);
}

// Gathered until the reader flushes.
bool UinputDevice::write(unsigned type, unsigned code, int value) {
    return batch_.add(type, code, value);
}

bool UinputDevice::readFeedback(input_event& event) {
    for (;;) {
        const ssize_t got = ::read(fd_, &event, sizeof event);
        if (got == static_cast<ssize_t>(sizeof event))
            return true;
        // A signal that interrupts the read is no sign of an empty queue, so it tries again; an
        // empty queue (EAGAIN), another error or a short read ends with false.
        if (got < 0 && errno == EINTR)
            continue;
        return false;
    }
}

}  // namespace corvantis
