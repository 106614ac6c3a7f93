/*
 * Turns a device description into a live uinput node, writes frames of events to it, and probes
 * whether an input node is grabbed. The description is needed only while the node is being made;
 * afterwards the object owns the device and removes it when destroyed. The grab probe works on a
 * path alone, so PhysicalKeyboard uses it too.
 */
#include "ReplayDevice.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace corvantis::vmtest {

std::unique_ptr<ReplayDevice> ReplayDevice::create(const DeviceDescription& description) {
    libevdev* device = libevdev_new();
    libevdev_set_name(device, description.name.c_str());
    libevdev_set_id_bustype(device, static_cast<int>(description.bustype));
    libevdev_set_id_vendor(device, static_cast<int>(description.vendor));
    libevdev_set_id_product(device, static_cast<int>(description.product));
    // Enabling a code also enables its event type in libevdev, so an empty list leaves that type
    // undeclared.
    for (unsigned code : description.keys)
        libevdev_enable_event_code(device, EV_KEY, code, nullptr);
    for (unsigned code : description.relative)
        libevdev_enable_event_code(device, EV_REL, code, nullptr);
    // An absolute axis cannot be enabled without its range, so each code comes with its
    // input_absinfo.
    for (const auto& [code, info] : description.absolute)
        libevdev_enable_event_code(device, EV_ABS, code, &info);
    for (unsigned code : description.switches)
        libevdev_enable_event_code(device, EV_SW, code, nullptr);
    for (unsigned code : description.misc)
        libevdev_enable_event_code(device, EV_MSC, code, nullptr);
    for (unsigned property : description.properties)
        libevdev_enable_property(device, property);
    libevdev_uinput* made = nullptr;
    const int status = libevdev_uinput_create_from_device(device, LIBEVDEV_UINPUT_OPEN_MANAGED, &made);
    libevdev_free(device);
    if (status != 0)
        return nullptr;
    return std::unique_ptr<ReplayDevice>(new ReplayDevice(made));
}

ReplayDevice::ReplayDevice(libevdev_uinput* device) : device_(device) {
    const char* node = libevdev_uinput_get_devnode(device);
    node_ = node ? node : "";
}

ReplayDevice::~ReplayDevice() {
    libevdev_uinput_destroy(device_);
}

// Only type, code and value are passed on; the time field of each event is ignored. An empty list
// writes just the SYN_REPORT.
void ReplayDevice::frame(const std::vector<input_event>& events) {
    for (const auto& event : events)
        libevdev_uinput_write_event(device_, event.type, event.code, event.value);
    libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0);
}

void ReplayDevice::tap(unsigned key) {
    // Press and release go in separate frames, so a reader sees the key held between two reports.
    frame({{.time = {}, .type = EV_KEY, .code = static_cast<__u16>(key), .value = 1}});
    frame({{.time = {}, .type = EV_KEY, .code = static_cast<__u16>(key), .value = 0}});
}

// Also false when the node cannot be opened, so false does not prove that the keyboard is free. A
// grab this process holds through another descriptor counts as another reader's.
bool grabbedByOther(const std::string& node) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The only way to ask is to try: success means that nobody held the grab, and that the probe
    // now does.
    const bool busy = ::ioctl(fd, EVIOCGRAB, 1) < 0 && errno == EBUSY;
    // Hands the probe's own grab back at once, so that the tap can take the device.
    if (!busy)
        ::ioctl(fd, EVIOCGRAB, 0);
    ::close(fd);
    return busy;
}

}  // namespace corvantis::vmtest
