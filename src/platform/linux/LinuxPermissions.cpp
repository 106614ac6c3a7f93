#include "LinuxPermissions.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <initializer_list>
#include <system_error>

#include "EvdevDevice.h"
#include "EvdevDeviceDirectory.h"

namespace corvantis {
namespace {

bool onPath(std::initializer_list<const char*> programs) {
    for (const char* program : programs) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return false;
    }
    return true;
}

}  // namespace

bool LinuxPermissions::accessibility() const {
    const int fd = ::open(paths_.uinput.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool LinuxPermissions::inputMonitoring() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(paths_.inputDirectory, error)) {
        if (!EvdevDeviceDirectory::isEventNode(entry.path()))
            continue;
        auto opened = EvdevDevice::open(entry.path(), virtualKeyboardIdentity);
        if (opened.device && opened.device->role() == DeviceRole::keyboard)
            return true;
    }
    return false;
}

bool LinuxPermissions::screenRecording() const {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return onPath({"grim", "slurp", "wl-copy"});
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return onPath({"maim", "xclip"});
    return false;
}

}  // namespace corvantis
