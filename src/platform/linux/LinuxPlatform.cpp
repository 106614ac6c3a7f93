#include "LinuxPlatform.h"

#include <utility>

#include "QtLocalEventMonitor.h"
#include "audio/PulseAudioOutput.h"
#include "desktop/DesktopWorkspace.h"
#include "desktop/GnomeAccelerator.h"
#include "desktop/LinuxStandardShortcuts.h"
#include "desktop/XdgLoginItems.h"
#include "input/ModifierRoleBoard.h"
#include "inputsources/DesktopInputSources.h"
#include "layout/SessionKeyboardLayout.h"
#include "process/ProcessGroupToolRunner.h"
#include "service/ServiceDeviceInventory.h"
#include "service/ServicePermissions.h"
#include "service/ServiceTap.h"
#include "service/ServiceTypedPoster.h"

namespace corvantis {

std::unique_ptr<Platform> makeLinuxPlatform() {
    auto platform = std::make_unique<Platform>();
    // The input service and the in-window monitor both follow the modifier roles of the session's layout.
    auto modifierRoles = std::make_shared<ModifierRoleBoard>();
    auto shortcuts = std::make_unique<LinuxStandardShortcuts>();
    auto tap = std::make_unique<ServiceTap>(ServiceTap::Options{
        .socketPath = {},
        .roles = modifierRoles,
        .shortcuts = shortcuts.get(),
    });
    ServiceTap* service = tap.get();
    platform->inputDevices = std::make_unique<ServiceDeviceInventory>(*service);
    auto permissions = std::make_unique<ServicePermissions>(*service);
    // The same nodes the device list calls "held by another program".
    permissions->setKeyboardHeldElsewhere([service] { return service->keyboardHeldElsewhere(); });
    platform->permissions = std::move(permissions);
    platform->poster = std::make_unique<ServiceTypedPoster>(*service);
    platform->shortcuts = std::move(shortcuts);
    platform->tap = std::move(tap);
    auto localMonitor = std::make_unique<QtLocalEventMonitor>();
    localMonitor->followModifierRoles(modifierRoles);
    platform->localMonitor = std::move(localMonitor);
    platform->modifierLayout = std::make_unique<SessionKeyboardLayout>(
        modifierRoles, SessionKeyboardLayoutOptions::fromEnvironment());
    platform->audio = std::make_unique<PulseAudioOutput>();
    // GNOME switches sources only by its own shortcut, which the service types for the toggle's key.
    platform->inputSources = std::make_unique<DesktopInputSources>([service](const std::string& accelerator) {
        const auto chord = parseGnomeAccelerator(accelerator);
        return chord && service->typeInputSwitch(*chord);
    });
    platform->loginItems = std::make_unique<XdgLoginItems>();
    platform->workspace = std::make_unique<DesktopWorkspace>();
    platform->tools = std::make_unique<ProcessGroupToolRunner>();
    return platform;
}

}  // namespace corvantis
