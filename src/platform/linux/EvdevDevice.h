#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "InputDevice.h"
#include "VirtualKeyboardIdentity.h"

struct libevdev;

namespace corvantis {

// One /dev/input/event* node read through libevdev.
class EvdevDevice : public InputDevice {
  public:
    struct Opened {
        // Empty when the node is `own` (our virtual keyboard), is no keyboard and carries no media keys,
        // or could not be opened.
        std::unique_ptr<EvdevDevice> device;
        // The node could not be opened (yet): worth another try when it changes.
        bool unreadable = false;
    };
    // Nodes that also move a pointer are left alone: grabbing them would take the pointer away.
    static Opened open(const std::filesystem::path& node, const DeviceIdentity& own);
    // What a device with these capabilities is to the tap; nothing when the tap leaves it alone.
    static std::optional<DeviceRole> classify(const libevdev* device);
    static bool isOwn(const libevdev* device, const DeviceIdentity& own);
    ~EvdevDevice() override;

    EvdevDevice(const EvdevDevice&) = delete;
    EvdevDevice& operator=(const EvdevDevice&) = delete;

    int fd() const override { return fd_; }
    std::string path() const override { return path_; }
    DeviceRole role() const override { return role_; }
    ReadStatus next(input_event& event) override;
    bool anyKeyDown() override;
    GrabResult grab() override;
    void ungrab() override;
    bool ledOn(unsigned led) override;
    void setLed(unsigned led, bool on) override;

  private:
    EvdevDevice(int fd, libevdev* device, std::string path, DeviceRole role)
        : fd_(fd), device_(device), path_(std::move(path)), role_(role) {}

    int fd_;
    libevdev* device_;
    std::string path_;
    DeviceRole role_;
    bool grabbed_ = false;
    bool syncing_ = false;
};

}  // namespace corvantis
