#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "input/DeviceDirectory.h"
#include "input/VirtualKeyboardIdentity.h"

namespace corvantis {

// The event nodes of /dev/input, watched with inotify so that keyboards plugged in later are found
// (no udev needed). A node that could not be opened yet (udev still setting its permissions) is tried
// again at its next change.
class EvdevDeviceDirectory : public DeviceDirectory {
  public:
    EvdevDeviceDirectory(std::filesystem::path folder, DeviceIdentity own);
    ~EvdevDeviceDirectory() override;

    EvdevDeviceDirectory(const EvdevDeviceDirectory&) = delete;
    EvdevDeviceDirectory& operator=(const EvdevDeviceDirectory&) = delete;

    std::vector<std::unique_ptr<InputDevice>> scan() override;
    int watchFd() const override { return inotifyFd_; }
    void drainWatch() override;
    void forget(const InputDevice& device) override;

    // An evdev event node by its name (event0, event1, …).
    static bool isEventNode(const std::filesystem::path& node);

  private:
    std::filesystem::path folder_;
    DeviceIdentity own_;
    std::set<std::string> known_;
    int inotifyFd_ = -1;
};

}  // namespace corvantis
