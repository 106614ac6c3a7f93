#include "setup/PrivacyHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include "desktop/CaptureRoute.h"

namespace corvantis {

namespace {

// Installed from the package (/usr): the rule and the module list are in place already, so only the
// new login is left, and the commands apply both at once for a system that has not rebooted since.
PrivacyHelp packagedDeviceAccess(const QString& title, const QString& purpose, const QString& rule) {
    PrivacyHelp help;
    help.title = title;
    help.steps = {
        purpose,
        QStringLiteral("1. The Corvantis package installed the udev rule (%1), which gives the user logged "
                       "in at this seat access to /dev/uinput and to the keyboards, and loads the uinput "
                       "module at every start.")
            .arg(rule),
        QStringLiteral("2. Log out and log in again, so that your session receives the access. Then press "
                       "\"권한 다시 확인 · 매핑 시작\"."),
        QStringLiteral("3. Still missing? Load the module and apply the rule now, then log in again."),
    };
    help.commands = {QStringLiteral("sudo modprobe uinput && sudo udevadm trigger")};
    return help;
}

PrivacyHelp deviceAccess(const QString& title, const QString& purpose, const QString& installPrefix) {
    const QString rule =
        QDir::cleanPath(installPrefix + QStringLiteral("/lib/udev/rules.d/") + PrivacyHelp::rulesFileName);
    if (QDir::cleanPath(installPrefix) == PrivacyHelp::packagePrefix) {
        return packagedDeviceAccess(title, purpose, rule);
    }
    PrivacyHelp help;
    help.title = title;
    help.steps = {
        purpose,
        QStringLiteral("1. Install the udev rule that comes with Corvantis (%1). It gives the user "
                       "logged in at this seat access to /dev/uinput and to the keyboards.")
            .arg(rule),
        QStringLiteral("2. Load the uinput module now, and at every start from now on."),
        QStringLiteral("3. Log out and log in again, so that your session receives the access. Then "
                       "press \"권한 다시 확인 · 매핑 시작\"."),
    };
    help.commands = {
        QStringLiteral("sudo install -m 644 %1 /etc/udev/rules.d/ && sudo udevadm control --reload && "
                       "sudo udevadm trigger")
            .arg(PrivacyHelp::shellQuoted(rule)),
        QStringLiteral("sudo modprobe uinput"),
        QStringLiteral("echo uinput | sudo tee /etc/modules-load.d/uinput.conf"),
    };
    return help;
}

// The desktop portal of GNOME or KDE, which a Wayland session of theirs captures the screen through.
QString portalPackage(const DesktopSession& session) {
    return session.kind() == DesktopSession::Kind::kde ? QStringLiteral("xdg-desktop-portal-kde")
                                                       : QStringLiteral("xdg-desktop-portal-gnome");
}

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
            return session.wayland()
                       ? QStringLiteral(
                             "1. This %1 Wayland session has no screenshot portal: maim and xclip "
                             "capture through XWayland. Install them.")
                             .arg(name)
                       : QStringLiteral("1. This is an X11 session: install maim and xclip.");
        case CaptureRoute::Kind::none:
            break;
    }
    if (session.wayland()) {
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
    if (route.kind == CaptureRoute::Kind::none) {
        return session.wayland() ? QStringList{portalPackage(session), QStringLiteral("wl-clipboard")}
                                 : QStringList{};
    }
    return route.packages;
}

// What is left to say about a permission the session has: that nothing is left to do.
PrivacyHelp alreadyGranted(const QString& title, const QString& purpose, const QString& covered) {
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
    if (!packages.isEmpty()) {
        help.commands = {QStringLiteral("sudo apt install ") + packages.join(QLatin1Char(' '))};
    }
    return help;
}

}  // namespace

PrivacyHelp PrivacyHelp::forAnchor(const QString& anchor, const QString& installPrefix,
                                   const DesktopSession& session, bool granted) {
    if (anchor == QStringLiteral("Privacy_ScreenCapture")) {
        return screenCapture(session, granted);
    }
    const bool keyboards = anchor == QStringLiteral("Privacy_ListenEvent");
    const QString title = keyboards ? QStringLiteral("Input Monitoring") : QStringLiteral("Accessibility");
    const QString purpose =
        keyboards ? QStringLiteral(
                        "Corvantis reads the keyboards' event devices (/dev/input/event*) to see and "
                        "record keys.")
                  : QStringLiteral(
                        "Corvantis replaces keys and sends shortcuts through a virtual keyboard on "
                        "/dev/uinput.");
    if (granted) {
        return alreadyGranted(
            title, purpose,
            QStringLiteral("Granted: your session has this access, so nothing is left to do. "
                           "If keys still pass unchanged, press \"권한 다시 확인 · 매핑 "
                           "시작\"."));
    }
    return deviceAccess(title, purpose, installPrefix);
}

QString PrivacyHelp::runningPrefix() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

QString PrivacyHelp::shellQuoted(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+-]+$"));
    if (plain.match(word).hasMatch()) {
        return word;
    }
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace corvantis
