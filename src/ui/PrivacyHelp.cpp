/*
 * Builds the help for a missing permission: a title, steps to read and shell commands to copy.
 * forAnchor() picks the topic; the two device topics share deviceAccess() and differ only in title
 * and purpose, while screen capture depends on the session type. For devices the install prefix
 * decides between the full setup and the shorter packaged one. The commands are only text here,
 * run by the user in a shell, so a path put into them needs shellQuoted().
 */
#include "PrivacyHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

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
    // modprobe comes first so that uinput is there when the trigger replays the device events;
    // with && a failed load ends the line.
    help.commands = {QStringLiteral("sudo modprobe uinput && sudo udevadm trigger")};
    return help;
}

PrivacyHelp deviceAccess(const QString& title, const QString& purpose, const QString& installPrefix) {
    // A prefix of /usr/local gives /usr/local/lib/udev/rules.d/ followed by the file name.
    const QString rule =
        QDir::cleanPath(installPrefix + QStringLiteral("/lib/udev/rules.d/") + PrivacyHelp::rulesFileName);
    // Compared after cleaning, so a trailing slash or a detour through /bin/.. does not hide the
    // package prefix.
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
    // The rule is copied and reloaded before uinput is loaded, so the device appears with the rule
    // in force. modprobe lasts until the next boot; the modules-load.d file repeats the load at
    // each one. tee writes that file because a plain > would open it as the user, outside sudo.
    help.commands = {
        QStringLiteral("sudo install -m 644 %1 /etc/udev/rules.d/ && sudo udevadm control --reload && "
                       "sudo udevadm trigger")
            .arg(PrivacyHelp::shellQuoted(rule)),
        QStringLiteral("sudo modprobe uinput"),
        QStringLiteral("echo uinput | sudo tee /etc/modules-load.d/uinput.conf"),
    };
    return help;
}

PrivacyHelp screenCapture(PrivacyHelp::Session session) {
    PrivacyHelp help;
    help.title = QStringLiteral("Screen Recording");
    const bool wayland = session == PrivacyHelp::Session::wayland;
    help.steps = {
        QStringLiteral("Screenshots to the clipboard need a capture program of the desktop session."),
        wayland ? QStringLiteral("1. This is a Wayland session: install grim, slurp and wl-copy (package "
                                 "wl-clipboard). On X11 you would install maim and xclip instead.")
                : QStringLiteral("1. This is an X11 session: install maim and xclip. On Wayland you would "
                                 "install grim, slurp and wl-copy (package wl-clipboard) instead."),
        QStringLiteral("2. Press \"권한 다시 확인 · 매핑 시작\"; no new login is needed."),
    };
    help.commands = {wayland ? QStringLiteral("sudo apt install grim slurp wl-clipboard")
                             : QStringLiteral("sudo apt install maim xclip")};
    return help;
}

}  // namespace

PrivacyHelp PrivacyHelp::forAnchor(const QString& anchor, const QString& installPrefix, Session session) {
    if (anchor == QStringLiteral("Privacy_ScreenCapture")) {
        return screenCapture(session);
    }
    if (anchor == QStringLiteral("Privacy_ListenEvent")) {
        return deviceAccess(QStringLiteral("Input Monitoring"),
                            QStringLiteral("Corvantis reads the keyboards' event devices (/dev/input/event*) "
                                           "to see and record keys."),
                            installPrefix);
    }
    // Every other anchor ends here, an unknown one included, so the caller never gets empty help.
    return deviceAccess(QStringLiteral("Accessibility"),
                        QStringLiteral("Corvantis replaces keys and sends shortcuts through a virtual "
                                       "keyboard on /dev/uinput."),
                        installPrefix);
}

// Takes the parent of the program's directory as the prefix: a program in /usr/bin gives /usr. The
// application object must exist first, as Qt needs it to find the directory.
QString PrivacyHelp::runningPrefix() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

QString PrivacyHelp::shellQuoted(const QString& word) {
    // Words of these characters stay unquoted and readable. An empty word does not match, as +
    // wants at least one character, and comes out as ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+-]+$"));
    if (plain.match(word).hasMatch()) {
        return word;
    }
    QString quoted = word;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds \' and
    // opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace corvantis
