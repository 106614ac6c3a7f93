#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "DeviceDirectory.h"
#include "EventTap.h"
#include "VirtualKeyboard.h"
#include "VirtualKeyboardIdentity.h"

class QObject;

namespace corvantis {

class DeviceReader;
class MainThreadRelay;

struct EvdevTapOptions {
    // Where the keyboards' event nodes are (watched for hot-plug).
    std::filesystem::path deviceDirectory = "/dev/input";
    // The device never grabbed: our own virtual keyboard. Its texts must outlive the tap.
    DeviceIdentity ownDevice = virtualKeyboardIdentity;
    // How long the reader waits for the main thread's verdict before the event passes.
    std::chrono::milliseconds verdictTimeout{500};
};

// The session-wide keyboard tap on evdev: grabs every keyboard (and media-key node), routes each key
// event through the handler on the main thread, and re-emits what passes on the shared virtual keyboard.
class EvdevTap : public EventTap {
  public:
    using DirectoryFactory = std::function<std::unique_ptr<DeviceDirectory>()>;

    EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, EvdevTapOptions options = {});
    // Devices from elsewhere (tests feed pipes).
    EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, DirectoryFactory directories,
             std::chrono::milliseconds verdictTimeout);
    ~EvdevTap() override;

    // Main thread only; the handler runs there too.
    bool install(Handler handler) override;
    void enable() override;
    void remove() override;

    bool installed() const { return reader_ != nullptr; }
    bool disabled() const;
    std::size_t grabbedCount() const;

  private:
    std::shared_ptr<VirtualKeyboard> keyboard_;
    DirectoryFactory directories_;
    std::chrono::milliseconds verdictTimeout_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<MainThreadRelay> relay_;
    std::unique_ptr<DeviceReader> reader_;
};

}  // namespace corvantis
