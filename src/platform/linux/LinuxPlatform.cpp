#include "LinuxPlatform.h"

#include <utility>

#include "QtLocalEventMonitor.h"
#include "audio/PulseAudioOutput.h"
#include "desktop/DesktopEntryApplications.h"
#include "desktop/DesktopSession.h"
#include "desktop/DesktopWorkspace.h"
#include "desktop/GnomeAccelerator.h"
#include "desktop/GnomeApplicationFocus.h"
#include "desktop/KWinApplicationFocus.h"
#include "desktop/LinuxStandardShortcuts.h"
#include "desktop/WlrootsApplicationFocus.h"
#include "desktop/X11ApplicationFocus.h"
#include "desktop/XdgLoginItems.h"
#include "input/ModifierRoleBoard.h"
#include "inputsources/DesktopInputSources.h"
#include "layout/SessionKeyboardLayout.h"
#include "process/ProcessGroupToolRunner.h"
#include "service/ServiceDeviceInventory.h"
#include "service/ServicePermissions.h"
#include "service/ServiceTap.h"
#include "service/ServiceTypedPoster.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace corvantis {
namespace {

// Each desktop tells the focus its own way: X11 servers by their root window, wlroots compositors by
// a protocol, KWin and GNOME Shell only to a script or extension of the program's.
std::unique_ptr<ApplicationFocus> makeApplicationFocus() {
    const DesktopSession session = DesktopSession::current();
    if (!session.wayland() && session.facts().x11)
        return std::make_unique<X11ApplicationFocus>(qgetenv("DISPLAY"));
    switch (session.kind()) {
        case DesktopSession::Kind::kde:
            return std::make_unique<KWinApplicationFocus>(
                QDBusConnection::sessionBus(),
                QCoreApplication::applicationDirPath() +
                    QStringLiteral("/../share/corvantis/kwin/corvantis-focus.js"));
        case DesktopSession::Kind::gnome:
            return std::make_unique<GnomeApplicationFocus>(QDBusConnection::sessionBus());
        case DesktopSession::Kind::wlroots:
        case DesktopSession::Kind::otherWayland:
            return std::make_unique<WlrootsApplicationFocus>();
        case DesktopSession::Kind::x11:
        case DesktopSession::Kind::none:
            break;
    }
    return std::make_unique<NoApplicationFocus>(session.name().toStdString());
}

}  // namespace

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
    platform->focus = makeApplicationFocus();
    platform->applications = std::make_unique<DesktopEntryApplications>();
    return platform;
}

}  // namespace corvantis
