#include "LinuxPermissions.h"

#include <unistd.h>

#include <QByteArray>
#include <exception>
#include <string>
#include <system_error>

#include "ConfigFile.h"
#include "desktop/CaptureRoute.h"
#include "input/DeviceAccessWatcher.h"
#include "input/EvdevDeviceDirectory.h"
#include "input/UinputMirror.h"
#include "input/VirtualKeyboardIdentity.h"

namespace corvantis {
namespace {

// A device attribute is one short line; anything else in its place is not read.
std::string firstLine(const std::filesystem::path& file) {
    try {
        const std::string text = ConfigFile::readBytes(file, 4096);
        return text.substr(0, text.find('\n'));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

LinuxPermissions::LinuxPermissions() = default;
LinuxPermissions::LinuxPermissions(Paths paths) : paths_(std::move(paths)) {}
LinuxPermissions::~LinuxPermissions() = default;

bool LinuxPermissions::accessibility() const {
    // access() weighs mode, owner, group and ACL as open() would, without reaching the driver.
    return ::access(paths_.uinput.c_str(), W_OK) == 0;
}

bool LinuxPermissions::inputMonitoring() const {
    // With the error code, a directory that can't be opened yields an empty range instead of an
    // exception, and the answer is false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(paths_.inputDirectory, error)) {
        if (EvdevDeviceDirectory::isEventNode(entry.path()) && ::access(entry.path().c_str(), R_OK) == 0 &&
            !isOurs(entry.path())) {
            return true;
        }
    }
    return false;
}

// Our own devices say nothing about the access to the real ones.
bool LinuxPermissions::isOurs(const std::filesystem::path& node) const {
    // For /dev/input/event3 this gives event3/device under the input class directory.
    const auto device = paths_.inputClass / node.filename() / "device";
    return firstLine(device / "name") == virtualKeyboardIdentity.name ||
           firstLine(device / "phys").starts_with(UinputMirror::physPrefix);
}

bool LinuxPermissions::screenRecording() const {
    return CaptureRoute::forSession(DesktopSession::current()).installed();
}

void LinuxPermissions::watch(std::function<void()> onChange) {
    // A second call replaces the earlier watcher and its callback.
    watcher_ =
        std::make_unique<DeviceAccessWatcher>(paths_.uinput, paths_.inputDirectory, std::move(onChange));
}

}  // namespace corvantis
