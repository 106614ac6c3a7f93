/*
 * Turns an anchor, the install folder, the desktop session, the service's last state and a granted
 * flag into a title, steps and shell commands. forAnchor sends the screen anchor to screenCapture,
 * which asks CaptureRoute what the session can use. For the two service anchors it picks one of
 * four texts: granted, refused, no virtual keyboard, or service to be started. Nothing is run or
 * stored here: the result is plain text, and an empty command list means there is nothing to type.
 */
#include "setup/PrivacyHelp.h"

#include <QCoreApplication>
#include <QDir>

#include "desktop/CaptureRoute.h"

namespace corvantis {

namespace {

// The label of the setup page's start button, in quotes. It must stay equal to the text in
// SetupPage::buildStartRow, or the steps name a button that is not there; screenCapture spells the
// same words out in its own last step.
const QString retry = QStringLiteral("\"권한 다시 확인 · 매핑 시작\"");

// The input service is not there to ask: start it, the package's way or the source tree's.
PrivacyHelp startService(const QString& title, const QString& purpose, const QString& installPrefix) {
    PrivacyHelp help;
    help.title = title;
    // Cleaning makes "/usr/" and "/usr/bin/.." both compare as "/usr". The match is exact and by
    // text alone: "/usr/local" is not the package's, and symbolic links are not resolved.
    if (QDir::cleanPath(installPrefix) == PrivacyHelp::packagePrefix) {
        help.steps = {
            purpose,
            QStringLiteral("1. The Corvantis package installs the input service (corvantisd) and starts its "
                           "socket, which starts the service when Corvantis connects. If it is stopped, "
                           "start it, and see what it says:"),
            QStringLiteral("2. Then press %1.").arg(retry),
        };
        // enable --now both starts the socket at once and keeps it for later boots; the status
        // command covers socket and service, since either may be the one that failed.
        help.commands = {QStringLiteral("sudo systemctl enable --now corvantisd.socket"),
                         QStringLiteral("systemctl status corvantisd.socket corvantisd.service")};
        return help;
    }
    help.steps = {
        purpose,
        QStringLiteral("1. This copy (%1) is not the package's, so no input service is installed for it. "
                       "Install the package, or start Corvantis from its source tree with scripts/run.sh, "
                       "which starts the tree's own input service with sudo.")
            .arg(installPrefix),
        QStringLiteral("2. Then press %1.").arg(retry),
    };
    // Both paths are relative, so this runs from the root of the source tree. The leading ./ makes
    // apt take the argument as a file rather than a package name, and && skips the install when
    // packaging fails.
    help.commands = {QStringLiteral("scripts/package.sh && sudo apt install ./build/corvantis_*_amd64.deb")};
    return help;
}

// The service answered and said no: why, and what changes its answer.
PrivacyHelp refused(const QString& title, RemoteRouter::State service) {
    PrivacyHelp help;
    help.title = title;
    // The cases here and the list in isRefusal belong together: a refusal missing from that list
    // never gets here, and one listed there without a case of its own gets the default text about
    // systemd-logind.
    switch (service) {
        case RemoteRouter::State::refusedOtherUser:
            help.steps = {
                QStringLiteral("The input service reads the keyboards and types only for the user of the "
                               "active, unlocked session at this seat, so that no other user, and no program "
                               "outside that session, can read or type on them."),
                QStringLiteral(
                    "1. Another user's session is in front, or Corvantis runs outside this seat's "
                    "session (over SSH, from another seat, in a container). Start Corvantis in your "
                    "session at the seat, switch to it, then press %1.")
                    .arg(retry),
            };
            help.commands = {QStringLiteral("loginctl show-seat seat0 --property=ActiveSession")};
            break;
        // Quitting the other program needs no shell, so the commands stay empty and the dialog
        // leaves out its command box and copy button.
        case RemoteRouter::State::refusedAnotherClient:
            help.steps = {
                QStringLiteral(
                    "The input service serves one Corvantis at a time, and another one of yours is "
                    "connected to it."),
                QStringLiteral("1. Quit the other Corvantis (from its tray item), then press %1.").arg(retry),
            };
            break;
        case RemoteRouter::State::refusedVersion:
            help.steps = {
                QStringLiteral("The input service and this Corvantis are of different versions."),
                QStringLiteral("1. After an upgrade the service still running is the old one: restart it, "
                               "then press %1.")
                    .arg(retry),
            };
            help.commands = {QStringLiteral("sudo systemctl restart corvantisd.service")};
            break;
        // forAnchor calls this only for states that isRefusal accepts, so of those it is
        // refusedNoSeat that lands here.
        default:
            help.steps = {
                QStringLiteral(
                    "The input service asks systemd-logind who is at the seat, and no answer came: "
                    "it serves nobody until it knows."),
                QStringLiteral("1. Corvantis needs a login managed by systemd-logind, as Debian's desktops "
                               "have. See whether it runs, then press %1.")
                    .arg(retry),
            };
            help.commands = {QStringLiteral("systemctl status systemd-logind")};
            break;
    }
    return help;
}

// The states in which a service answered but will not serve this program. Starting the service
// would not help there, so forAnchor tests this before it offers to.
bool isRefusal(RemoteRouter::State service) {
    return service == RemoteRouter::State::refusedOtherUser ||
           service == RemoteRouter::State::refusedAnotherClient ||
           service == RemoteRouter::State::refusedVersion || service == RemoteRouter::State::refusedNoSeat;
}

// The states that count as having a service at the other end, even while it holds back or the
// connection is still being made. If typing is not granted in one of them, the help turns to the
// virtual keyboard rather than to starting the service.
bool isConnected(RemoteRouter::State service) {
    return service == RemoteRouter::State::serving || service == RemoteRouter::State::locked ||
           service == RemoteRouter::State::otherSession || service == RemoteRouter::State::connecting;
}

// The service runs for this session but could not make its virtual keyboard.
PrivacyHelp typing(const QString& title) {
    PrivacyHelp help;
    help.title = title;
    help.steps = {
        QStringLiteral("The input service replaces keys and sends shortcuts through a virtual keyboard on "
                       "/dev/uinput, which the package's udev rule gives to the service's group alone."),
        QStringLiteral("1. Load the uinput module, apply the rule and restart the service:"),
        QStringLiteral("2. Then press %1.").arg(retry),
    };
    // The order matters: the module creates the device, the trigger has udev apply its rules to
    // it, and the restarted service can then open it with the new rights. With && a failing step
    // stops the rest.
    help.commands = {QStringLiteral(
        "sudo modprobe uinput && sudo udevadm trigger && sudo systemctl restart corvantisd.service")};
    return help;
}

// The desktop portal of GNOME or KDE, which a Wayland session of theirs captures the screen through.
QString portalPackage(const DesktopSession& session) {
    // Each kind other than kde gets the GNOME package.
    return session.kind() == DesktopSession::Kind::kde ? QStringLiteral("xdg-desktop-portal-kde")
                                                       : QStringLiteral("xdg-desktop-portal-gnome");
}

// Gives the one numbered step that fits the route. Its wording and the packages from routePackages
// appear side by side in the dialog, so a change to one usually needs the other.
QString routeStep(const CaptureRoute& route, const DesktopSession& session) {
    const QString name = session.name();
    switch (route.kind) {
        case CaptureRoute::Kind::portal:
            return QStringLiteral(
                       "1. This is a %1 Wayland session: the desktop's screenshot portal takes the "
                       "picture and wl-copy (package wl-clipboard) puts it on the clipboard.")
                .arg(name);
        case CaptureRoute::Kind::wlroots:
            return QStringLiteral(
                       "1. This is a %1 Wayland session: install grim, slurp and wl-copy (package "
                       "wl-clipboard).")
                .arg(name);
        case CaptureRoute::Kind::x11:
            // This route does not imply an X11 session: a Wayland session can have it too,
            // capturing through XWayland, and then the text has to say why X11 tools are asked
            // for.
            return session.wayland()
                       ? QStringLiteral(
                             "1. This %1 Wayland session has no screenshot portal: maim and xclip "
                             "capture through XWayland. Install them.")
                             .arg(name)
                       : QStringLiteral("1. This is an X11 session: install maim and xclip.");
        // Leaves the switch for the texts below. Without a default label, a compiler that checks
        // switches over enums can point out a newly added kind.
        case CaptureRoute::Kind::none:
            break;
    }
    if (session.wayland()) {
        // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside the session
        // name is not taken for a placeholder.
        return QStringLiteral(
                   "1. This %1 Wayland session has no screenshot portal. Install the desktop's "
                   "portal (%2) and wl-copy (package wl-clipboard).")
            .arg(name, portalPackage(session));
    }
    return QStringLiteral(
        "1. Screenshots need a graphical session (X11 or Wayland); start Corvantis inside "
        "one.");
}

QStringList routePackages(const CaptureRoute& route, const DesktopSession& session) {
    // Without a route the packages come from here instead: those that would give a Wayland session
    // one. With no Wayland session either, there is nothing to install, and the empty list keeps
    // the apt command out.
    if (route.kind == CaptureRoute::Kind::none) {
        return session.wayland() ? QStringList{portalPackage(session), QStringLiteral("wl-clipboard")}
                                 : QStringList{};
    }
    return route.packages;
}

// What is left to say about a permission the session has: that nothing is left to do.
PrivacyHelp alreadyGranted(const QString& title, const QString& purpose, const QString& covered) {
    // commands is left empty on purpose, which is how the dialog knows to show text alone.
    PrivacyHelp help;
    help.title = title;
    help.steps = {purpose, covered};
    return help;
}

PrivacyHelp grantedScreenCapture(const CaptureRoute& route, const DesktopSession& session) {
    return alreadyGranted(
        QStringLiteral("Screen Recording"),
        QStringLiteral("Screenshots to the clipboard need a capture program of the desktop session."),
        QStringLiteral("Granted: everything this %1 session captures with is installed (%2). Screenshot "
                       "rules can run now; nothing is left to install.")
            .arg(session.name(), route.packages.join(QStringLiteral(", "))));
}

PrivacyHelp screenCapture(const DesktopSession& session, bool granted) {
    const CaptureRoute route = CaptureRoute::forSession(session);
    // The flag alone is not enough: without a route there are no capture packages for the granted
    // text to list, so such a session still gets the install steps.
    if (granted && route.kind != CaptureRoute::Kind::none) {
        return grantedScreenCapture(route, session);
    }
    PrivacyHelp help;
    help.title = QStringLiteral("Screen Recording");
    help.steps = {
        QStringLiteral("Screenshots to the clipboard need a capture program of the desktop session."),
        routeStep(route, session),
        QStringLiteral("2. Press \"권한 다시 확인 · 매핑 시작\"; no new login is needed."),
    };
    const QStringList packages = routePackages(route, session);
    // Guards against a bare "sudo apt install" with no package behind it. A GNOME Wayland session
    // without a route gives "sudo apt install xdg-desktop-portal-gnome wl-clipboard".
    if (!packages.isEmpty()) {
        help.commands = {QStringLiteral("sudo apt install ") + packages.join(QLatin1Char(' '))};
    }
    return help;
}

}  // namespace

PrivacyHelp PrivacyHelp::forAnchor(const QString& anchor, const QString& installPrefix,
                                   const DesktopSession& session, RemoteRouter::State service, bool granted) {
    // Handled first and apart, because screenshots depend on the desktop session and not on the
    // input service's state.
    if (anchor == QStringLiteral("Privacy_ScreenCapture")) {
        return screenCapture(session, granted);
    }
    const bool typingHelp = anchor == QStringLiteral("Privacy_Accessibility");
    const QString title = typingHelp ? QStringLiteral("Typing") : QStringLiteral("Input service");
    const QString purpose = typingHelp
                                ? QStringLiteral(
                                      "The input service replaces keys and sends shortcuts through its "
                                      "virtual keyboard for your session.")
                                : QStringLiteral(
                                      "Corvantis's input service (corvantisd) reads the keyboards and "
                                      "types for your session; Corvantis itself never opens them.");
    // Tested before the service's state, so a granted permission gets no repair steps whatever
    // state is passed along with it.
    if (granted) {
        return alreadyGranted(
            title, purpose,
            QStringLiteral("Granted: the input service does this for your session, so nothing is "
                           "left to do. If keys still pass unchanged, press %1.")
                .arg(retry));
    }
    // A refusal affects reading and typing alike, so both anchors get the same explanation and
    // differ only in the title.
    if (isRefusal(service)) {
        return refused(title, service);
    }
    // Only the typing help has this case. For example, typing not granted with the state serving
    // gives the uinput steps, while the same anchor with unavailable goes on to startService under
    // the title "Typing".
    if (typingHelp && isConnected(service)) {
        return typing(title);
    }
    return startService(title, purpose, installPrefix);
}

// Works on the path as text: an executable in /usr/bin gives "/usr/bin/..", cleaned to "/usr",
// which equals packagePrefix; one in /opt/corvantis/bin gives "/opt/corvantis", which does not.
QString PrivacyHelp::runningPrefix() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

}  // namespace corvantis
