#include "LinuxPlatform.h"

#include <utility>

#include "LinuxPermissions.h"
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
#include "input/EvdevDeviceInventory.h"
#include "input/EvdevTap.h"
#include "input/UinputPoster.h"
#include "input/VirtualKeyboard.h"
#include "inputsources/DesktopInputSources.h"
#include "layout/SessionKeyboardLayout.h"
#include "process/ProcessGroupToolRunner.h"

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
    auto keyboard = std::make_shared<VirtualKeyboard>();
    // The tap and the in-window monitor both follow the modifier roles of the session's layout.
    auto modifierRoles = std::make_shared<ModifierRoleBoard>();
    EvdevTapOptions tapOptions;
    tapOptions.modifierRoles = modifierRoles;
    auto tap = std::make_unique<EvdevTap>(keyboard, tapOptions);
    const EvdevTap& tapState = *tap;
    platform->inputDevices = std::make_unique<EvdevDeviceInventory>(*tap);
    platform->tap = std::move(tap);
    platform->poster = std::make_unique<UinputPoster>(keyboard, modifierRoles);
    auto localMonitor = std::make_unique<QtLocalEventMonitor>();
    localMonitor->followModifierRoles(modifierRoles);
    platform->localMonitor = std::move(localMonitor);
    platform->modifierLayout = std::make_unique<SessionKeyboardLayout>(
        modifierRoles, SessionKeyboardLayoutOptions::fromEnvironment());
    auto permissions = std::make_unique<LinuxPermissions>();
    // The same nodes the device list calls "held by another program".
    permissions->setKeyboardHeldElsewhere([&tapState] { return !tapState.busyNodes().empty(); });
    platform->permissions = std::move(permissions);
    platform->shortcuts = std::make_unique<LinuxStandardShortcuts>();
    platform->audio = std::make_unique<PulseAudioOutput>();
    platform->inputSources = std::make_unique<DesktopInputSources>(
        [poster = std::make_shared<UinputPoster>(keyboard, modifierRoles)](const std::string& accelerator) {
            const auto chord = parseGnomeAccelerator(accelerator);
            return chord && poster->postKey(chord->code, true, chord->flags) &&
                   poster->postKey(chord->code, false, chord->flags);
        });
    platform->loginItems = std::make_unique<XdgLoginItems>();
    platform->workspace = std::make_unique<DesktopWorkspace>();
    platform->tools = std::make_unique<ProcessGroupToolRunner>();
    platform->focus = makeApplicationFocus();
    platform->applications = std::make_unique<DesktopEntryApplications>();
    return platform;
}

}  // namespace corvantis
