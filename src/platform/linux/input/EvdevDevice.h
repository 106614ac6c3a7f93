#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "input/DeviceClass.h"
#include "input/InputDevice.h"
#include "input/VirtualKeyboardIdentity.h"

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
        // What the node is to the tap, and its name, when it could be read.
        DeviceClass kind{};
        bool own = false;
        std::string name{};
    };
    static Opened open(const std::filesystem::path& node, const DeviceIdentity& own);
    // Our virtual keyboard, or one of the copies of grabbed nodes.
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
    bool needsMirror() const override { return mirrored_; }
    std::unique_ptr<OutputDevice> openMirror() override;
    std::vector<unsigned> switchesOn() override;

  private:
    EvdevDevice(int fd, libevdev* device, std::string path, DeviceRole role, bool mirrored)
        : fd_(fd), device_(device), path_(std::move(path)), role_(role), mirrored_(mirrored) {}

    int fd_;
    libevdev* device_;
    std::string path_;
    DeviceRole role_;
    bool mirrored_;
    bool grabbed_ = false;
    bool syncing_ = false;
};

}  // namespace corvantis
