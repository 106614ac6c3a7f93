#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "EventTap.h"
#include "input/DeviceDirectory.h"
#include "input/ModifierRoleBoard.h"
#include "input/ReaderHook.h"
#include "input/VirtualKeyboard.h"
#include "input/VirtualKeyboardIdentity.h"

namespace corvantis {

class DeviceReader;

struct EvdevTapOptions {
    // Where the keyboards' event nodes are (watched for hot-plug).
    std::filesystem::path deviceDirectory = "/dev/input";
    // The device never grabbed: our own virtual keyboard. Its texts must outlive the tap.
    DeviceIdentity ownDevice = virtualKeyboardIdentity;
    // The session layout's modifier roles; none: every key keeps its positional role.
    std::shared_ptr<const ModifierRoleBoard> modifierRoles;
};

// The session-wide keyboard tap on evdev: grabs every keyboard (and media-key node), routes each key
// event through the handler on the reader's own thread, and re-emits what passes on the shared virtual
// keyboard at once. Nothing here waits on the main thread.
class EvdevTap : public EventTap {
  public:
    using DirectoryFactory = std::function<std::unique_ptr<DeviceDirectory>()>;

    EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, EvdevTapOptions options = {});
    // Devices from elsewhere (tests feed pipes).
    EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, DirectoryFactory directories,
             std::shared_ptr<const ModifierRoleBoard> modifierRoles = nullptr);
    ~EvdevTap() override;

    // Waited for by the reader beside the devices (not owned). Before install().
    void setReaderHook(ReaderHook* hook) { hook_ = hook; }
    // remove() leaves the virtual keyboard in place (every key on it released) for the next install();
    // by default it goes with the tap.
    void keepKeyboardOpen(bool keep) { keepKeyboard_ = keep; }

    // Main thread only. The handler and `settled` run on the reader thread.
    bool install(Handler handler, Settled settled) override;
    // Nothing to do: the reader never stops on its own.
    void enable() override {}
    void remove() override;

    bool installed() const { return reader_ != nullptr; }
    std::size_t grabbedCount() const;
    // The nodes grabbed right now, and those another program holds.
    std::set<std::string> grabbedNodes() const;
    std::set<std::string> busyNodes() const;

  private:
    std::set<std::string> nodesIn(int state) const;

    std::shared_ptr<VirtualKeyboard> keyboard_;
    DirectoryFactory directories_;
    std::shared_ptr<const ModifierRoleBoard> modifierRoles_;
    ReaderHook* hook_ = nullptr;
    bool keepKeyboard_ = false;
    std::unique_ptr<DeviceReader> reader_;
};

}  // namespace corvantis
