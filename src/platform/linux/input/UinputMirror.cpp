/*
 * Creates a uinput device that stands in for a source node's events other than keyboard keys.
 * describe() copies the node's identity, properties and the event codes that copiedType() and
 * copiedCode() let through; create() then sets the phys on the descriptor and makes the device.
 * From there events only go out: write() gathers them, and a flush or the destructor sends them.
 */
#include "input/UinputMirror.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "input/KeyboardKeys.h"

namespace corvantis {
namespace {

struct EvdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};

// Types that run from the desktop to the device, or that the virtual keyboard carries.
bool copiedType(unsigned type) {
    return type != EV_SYN && type != EV_LED && type != EV_REP && type != EV_SND && type != EV_FF &&
           type != EV_PWR && type != EV_FF_STATUS;
}

bool copiedCode(const libevdev* source, unsigned type, unsigned code) {
    if (!libevdev_has_event_code(source, type, code))
        return false;
    // The reverse of the virtual keyboard's choice: mouse and other buttons pass, keyboard keys do
    // not, so no key code is declared on both devices.
    if (type == EV_KEY)
        return !isKeyboardKey(code);
    if (type == EV_ABS) {
        // An axis without a range never reports, and libinput refuses a device that declares one.
        const input_absinfo* info = libevdev_get_abs_info(source, code);
        // A range of 0 to 1023 passes, while 0 to 0 is dropped.
        return info != nullptr && info->maximum > info->minimum;
    }
    return true;
}

}  // namespace

void UinputMirror::describe(libevdev* mirror, const libevdev* source) {
    const char* name = libevdev_get_name(source);
    libevdev_set_name(mirror, name ? name : "");
    const char* phys = libevdev_get_phys(source);
    // The phys may be null, in which case the result is just "corvantis/mirror/"; the prefix that
    // marks the device is there either way.
    libevdev_set_phys(mirror, (std::string(physPrefix) + "/" + (phys ? phys : "")).c_str());
    libevdev_set_id_bustype(mirror, libevdev_get_id_bustype(source));
    libevdev_set_id_vendor(mirror, libevdev_get_id_vendor(source));
    libevdev_set_id_product(mirror, libevdev_get_id_product(source));
    libevdev_set_id_version(mirror, libevdev_get_id_version(source));
    for (unsigned property = 0; property <= INPUT_PROP_MAX; ++property) {
        if (libevdev_has_property(source, property))
            libevdev_enable_property(mirror, property);
    }
    for (unsigned type = EV_KEY; type <= EV_MAX; ++type) {
        if (!copiedType(type) || !libevdev_has_event_type(source, type))
            continue;
        // The maximum is -1 for a type that has no codes defined, so the counter is signed and the
        // loop then does nothing.
        const int last = libevdev_event_type_get_max(type);
        for (int code = 0; code <= last; ++code) {
            const auto c = static_cast<unsigned>(code);
            // Enabling a code enables its type as well. A type is therefore declared only once one
            // of its codes passes: a node with nothing but keyboard keys gives a copy without
            // EV_KEY. For EV_ABS, libevdev requires the axis data along with the code.
            if (copiedCode(source, type, c))
                libevdev_enable_event_code(mirror, type, c,
                                           type == EV_ABS ? libevdev_get_abs_info(source, c) : nullptr);
        }
    }
}

std::unique_ptr<UinputMirror> UinputMirror::create(const libevdev* source, const char* uinputPath) {
    const int fd = ::open(uinputPath, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The description is needed only until the kernel device exists, so it is freed on leaving
    // this function, whether creation worked or not.
    std::unique_ptr<libevdev, EvdevDeleter> description(libevdev_new());
    describe(description.get(), source);
    // libevdev does not hand the phys to uinput; set on the descriptor before the device is made, it stays.
    ::ioctl(fd, UI_SET_PHYS, libevdev_get_phys(description.get()));
    libevdev_uinput* device = nullptr;
    // The descriptor was opened here and libevdev leaves it to the caller, so a failed creation
    // must close it; on success the new object takes it over.
    if (libevdev_uinput_create_from_device(description.get(), fd, &device) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<UinputMirror>(new UinputMirror(fd, device));
}

UinputMirror::UinputMirror(int fd, libevdev_uinput* device)
    : fd_(fd), device_(device), batch_(libevdev_uinput_get_fd(device)) {}

UinputMirror::~UinputMirror() {
    // The order matters: the last gathered events need a living device, and destroying the device
    // needs the descriptor still open.
    batch_.flush();
    libevdev_uinput_destroy(device_);
    ::close(fd_);
}

// Gathered until the reader flushes.
bool UinputMirror::write(unsigned type, unsigned code, int value) {
    return batch_.add(type, code, value);
}

}  // namespace corvantis
