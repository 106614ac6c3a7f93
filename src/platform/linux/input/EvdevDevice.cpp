#include "input/EvdevDevice.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <string_view>

#include "input/UinputMirror.h"

namespace corvantis {
namespace {

std::string_view text(const char* value) {
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

bool EvdevDevice::isOwn(const libevdev* device, const DeviceIdentity& own) {
    // Any one of the marks is enough: a device that copies our name is not worth grabbing either.
    const bool sameIds = libevdev_get_id_vendor(device) == own.vendor &&
                         libevdev_get_id_product(device) == own.product &&
                         libevdev_get_id_bustype(device) == own.bustype;
    const auto phys = text(libevdev_get_phys(device));
    return sameIds || text(libevdev_get_name(device)) == own.name ||
           (!own.phys.empty() && phys == own.phys) || phys.starts_with(UinputMirror::physPrefix);
}

EvdevDevice::Opened EvdevDevice::open(const std::filesystem::path& node, const DeviceIdentity& own) {
    // Read-write for the LEDs where allowed; reading alone is enough to remap.
    int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {.device = nullptr, .unreadable = true};
    libevdev* device = nullptr;
    if (libevdev_new_from_fd(fd, &device) != 0) {
        ::close(fd);
        return {.device = nullptr, .unreadable = true};
    }
    Opened opened;
    opened.kind = DeviceClass::of(device);
    opened.own = isOwn(device, own);
    opened.name = std::string(text(libevdev_get_name(device)));
    if (!opened.kind.role || opened.own) {
        libevdev_free(device);
        ::close(fd);
        return opened;
    }
    opened.device.reset(new EvdevDevice(fd, device, node.string(), *opened.kind.role, opened.kind.mirrored));
    return opened;
}

EvdevDevice::~EvdevDevice() {
    if (grabbed_)
        ungrab();
    libevdev_free(device_);
    ::close(fd_);
}

InputDevice::ReadStatus EvdevDevice::next(input_event& event) {
    const int rc =
        libevdev_next_event(device_, syncing_ ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL, &event);
    if (rc == LIBEVDEV_READ_STATUS_SYNC) {
        // Events were dropped: libevdev hands out the difference to the device's present state.
        syncing_ = true;
        return ReadStatus::event;
    }
    if (rc == LIBEVDEV_READ_STATUS_SUCCESS)
        return ReadStatus::event;
    if (rc == -EAGAIN && syncing_) {
        syncing_ = false;
        return next(event);
    }
    if (rc == -EAGAIN || rc == -EINTR)
        return ReadStatus::empty;
    return ReadStatus::gone;
}

bool EvdevDevice::anyKeyDown() {
    std::array<unsigned char, KEY_MAX / CHAR_BIT + 1> keys{};
    if (::ioctl(fd_, EVIOCGKEY(keys.size()), keys.data()) < 0)
        return false;
    for (unsigned char byte : keys) {
        if (byte != 0)
            return true;
    }
    return false;
}

InputDevice::GrabResult EvdevDevice::grab() {
    if (::ioctl(fd_, EVIOCGRAB, 1) == 0) {
        grabbed_ = true;
        return GrabResult::grabbed;
    }
    return errno == EBUSY ? GrabResult::busy : GrabResult::gone;
}

void EvdevDevice::ungrab() {
    ::ioctl(fd_, EVIOCGRAB, 0);
    grabbed_ = false;
}

bool EvdevDevice::ledOn(unsigned led) {
    return libevdev_get_event_value(device_, EV_LED, led) != 0;
}

std::unique_ptr<OutputDevice> EvdevDevice::openMirror() {
    return UinputMirror::create(device_);
}

std::vector<unsigned> EvdevDevice::switchesOn() {
    std::vector<unsigned> on;
    for (unsigned code = 0; code <= SW_MAX; ++code) {
        if (libevdev_has_event_code(device_, EV_SW, code) && libevdev_get_event_value(device_, EV_SW, code))
            on.push_back(code);
    }
    return on;
}

void EvdevDevice::setLed(unsigned led, bool on) {
    if (libevdev_has_event_code(device_, EV_LED, led))
        libevdev_kernel_set_led_value(device_, led, on ? LIBEVDEV_LED_ON : LIBEVDEV_LED_OFF);
}

}  // namespace corvantis
