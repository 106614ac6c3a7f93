#pragma once

#include <filesystem>

#include "Permissions.h"
#include "VirtualKeyboardIdentity.h"

namespace corvantis {

// What this session may do, read from the device nodes and the session's programs:
// "Accessibility" = /dev/uinput can be opened for writing (posting and re-emitting keys);
// "Input Monitoring" = at least one keyboard node can be opened for reading;
// "Screen Recording" = a graphical session with a capture backend on PATH (maim and xclip on X11;
// grim, slurp and wl-copy on Wayland). Secure Input does not exist here. Requests change nothing:
// access comes from the udev rule, which the Setup page explains.
class LinuxPermissions : public Permissions {
  public:
    struct Paths {
        std::filesystem::path uinput = "/dev/uinput";
        std::filesystem::path inputDirectory = "/dev/input";
    };

    LinuxPermissions() = default;
    explicit LinuxPermissions(Paths paths) : paths_(std::move(paths)) {}

    bool accessibility() const override;
    bool inputMonitoring() const override;
    bool screenRecording() const override;
    bool secureInput() const override { return false; }

    void requestAccessibility() override {}
    void requestInputMonitoring() override {}
    void requestScreenRecording() override {}

  private:
    Paths paths_;
};

}  // namespace corvantis
