#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "Permissions.h"

namespace corvantis {

class DeviceAccessWatcher;

// What this session may do, read from the device nodes' access rights and the session's programs:
// "Accessibility" = the user may write /dev/uinput (posting and re-emitting keys);
// "Input Monitoring" = the user may read input event nodes (at least one that is not our own device:
// the keyboards may all come later, and the tap waits for them);
// "Screen Recording" = the programs of the session's capture route are installed (CaptureRoute: the
// screenshot portal with wl-clipboard on GNOME and KDE Wayland, grim, slurp and wl-clipboard on wlroots,
// maim and xclip on X11). "Secure Input" is another program holding a keyboard the tap would grab
// (its grab refused as busy), which keeps that keyboard's events from the tap. Requests change nothing:
// access comes from the udev rule, which the Setup page explains. Queries look at modes and ACLs
// only: opening a device node costs the device's driver work and would wake it. Changes of the nodes
// are watched with inotify.
class LinuxPermissions : public Permissions {
  public:
    struct Paths {
        std::filesystem::path uinput = "/dev/uinput";
        std::filesystem::path inputDirectory = "/dev/input";
        // Where the kernel describes each event node (eventN/device/name, phys).
        std::filesystem::path inputClass = "/sys/class/input";
    };

    LinuxPermissions();
    explicit LinuxPermissions(Paths paths);
    ~LinuxPermissions() override;

    bool accessibility() const override;
    bool inputMonitoring() const override;
    bool screenRecording() const override;
    bool secureInput() const override { return heldElsewhere_ && heldElsewhere_(); }
    // Where the answer to secureInput comes from: the tap, which alone sees its grabs refused.
    void setKeyboardHeldElsewhere(std::function<bool()> heldElsewhere) {
        heldElsewhere_ = std::move(heldElsewhere);
    }
    void watch(std::function<void()> onChange) override;

    void requestAccessibility() override {}
    void requestInputMonitoring() override {}
    void requestScreenRecording() override {}

  private:
    bool isOurs(const std::filesystem::path& node) const;

    Paths paths_;
    std::function<bool()> heldElsewhere_;
    std::unique_ptr<DeviceAccessWatcher> watcher_;
};

}  // namespace corvantis
