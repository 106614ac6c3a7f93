#include "input/EvdevDeviceDirectory.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <system_error>
#include <utility>

#include "input/EvdevDevice.h"

namespace corvantis {

EvdevDeviceDirectory::EvdevDeviceDirectory(std::filesystem::path folder, DeviceIdentity own)
    : folder_(std::move(folder)), own_(own) {
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // IN_ATTRIB: udev grants access to a node only after it appeared.
    if (inotifyFd_ >= 0 && ::inotify_add_watch(inotifyFd_, folder_.c_str(),
                                               IN_CREATE | IN_ATTRIB | IN_MOVED_TO | IN_DELETE) < 0) {
        ::close(inotifyFd_);
        inotifyFd_ = -1;
    }
}

EvdevDeviceDirectory::~EvdevDeviceDirectory() {
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
}

bool EvdevDeviceDirectory::isEventNode(const std::filesystem::path& node) {
    return node.filename().string().starts_with("event");
}

std::vector<std::unique_ptr<InputDevice>> EvdevDeviceDirectory::scan() {
    std::vector<std::unique_ptr<InputDevice>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const auto node = entry.path();
        if (!isEventNode(node) || known_.contains(node.string()))
            continue;
        auto opened = EvdevDevice::open(node, own_);
        if (opened.unreadable)
            continue;
        // Nodes the tap leaves alone are remembered too, so a mouse is not reopened at every change.
        known_.insert(node.string());
        if (opened.device)
            found.push_back(std::move(opened.device));
    }
    return found;
}

void EvdevDeviceDirectory::drainWatch() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    ssize_t got;
    while ((got = ::read(inotifyFd_, buffer.data(), buffer.size())) > 0) {
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // A node number comes back for the next device plugged in: it must be looked at again.
            if ((event->mask & IN_DELETE) && event->len > 0)
                known_.erase((folder_ / event->name).string());
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void EvdevDeviceDirectory::forget(const InputDevice& device) {
    known_.erase(device.path());
}

}  // namespace corvantis
