/*
 * Sorts the login session into a kind of desktop from its environment variables and the portal
 * descriptions on disk. current() gathers the facts and the constructor classifies them, so the
 * kind stays as it was when the object was made, whatever the environment does later. Questions
 * such as startsXdgAutostart() are answered from those stored facts without reading anything
 * again. Facts made by hand go through the same classification.
 */
#include "desktop/DesktopSession.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <exception>
#include <string>

#include "ConfigFile.h"

namespace corvantis {
namespace {

// Compositors whose screen copy, layer shell and data-control protocols grim, slurp and wl-copy use.
const QStringList wlrootsDesktops{
    QStringLiteral("sway"),  QStringLiteral("hyprland"), QStringLiteral("river"),  QStringLiteral("wayfire"),
    QStringLiteral("labwc"), QStringLiteral("dwl"),      QStringLiteral("hikari"), QStringLiteral("niri"),
    QStringLiteral("cage"),  QStringLiteral("qtile")};

// Far more than any portal description.
constexpr std::size_t kMaxPortalFileBytes = 64 * 1024;

// Ignores case, so "sway" in a list matches "Sway" in the environment.
bool names(const QStringList& desktops, const QString& wanted) {
    return desktops.contains(wanted, Qt::CaseInsensitive);
}

QStringList environmentDataDirs() {
    const QString value = qEnvironmentVariable("XDG_DATA_DIRS");
    QStringList dirs = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dirs.isEmpty()) {
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    }
    return dirs;
}

// One key of a portal description ("Interfaces=a;b;"), as its list of values.
QStringList portalKey(const QStringList& lines, const QString& key) {
    // The equals sign keeps a longer key with the same beginning from matching.
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : lines) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    return {};
}

// True when the description offers the screenshot interface and its UseIn list names one of
// `desktops`; a file without UseIn serves none. Group headers are not looked at: the first line
// with the key counts.
bool servesScreenshots(const QString& portalFile, const QStringList& desktops) {
    std::string text;
    try {
        // Regular files only: a FIFO among the descriptions must not hold up whoever asks.
        text = ConfigFile::readBytes(QFile::encodeName(portalFile).toStdString(), kMaxPortalFileBytes);
    } catch (const std::exception&) {
        // A description that cannot be read counts as one without screenshots, and the search goes
        // on with the next.
        return false;
    }
    const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    if (!portalKey(lines, QStringLiteral("Interfaces"))
             .contains(QStringLiteral("org.freedesktop.impl.portal.Screenshot"))) {
        return false;
    }
    const QStringList usedIn = portalKey(lines, QStringLiteral("UseIn"));
    return std::ranges::any_of(usedIn, [&](const QString& desktop) { return names(desktops, desktop); });
}

}  // namespace

// kind_ is worked out from facts_, not from the parameter, which has been moved from by then; this
// needs facts_ to stay declared before kind_.
DesktopSession::DesktopSession(Facts facts) : facts_(std::move(facts)), kind_(classify(facts_)) {}

DesktopSession DesktopSession::current(const QStringList& dataDirs) {
    Facts facts;
    facts.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    facts.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    facts.x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    facts.screenshotPortal =
        screenshotPortalInstalled(facts.desktops, dataDirs.isEmpty() ? environmentDataDirs() : dataDirs);
    return DesktopSession(std::move(facts));
}

// The order decides. Desktop names come before the display server, so "ubuntu:GNOME" with only
// DISPLAY set is gnome, not x11. A Wayland session often sets DISPLAY for XWayland as well, so x11
// is left for sessions without WAYLAND_DISPLAY.
DesktopSession::Kind DesktopSession::classify(const Facts& facts) {
    if (!facts.wayland && !facts.x11) {
        return Kind::none;
    }
    if (names(facts.desktops, QStringLiteral("GNOME"))) {
        return Kind::gnome;
    }
    if (names(facts.desktops, QStringLiteral("KDE"))) {
        return Kind::kde;
    }
    if (!facts.wayland) {
        return Kind::x11;
    }
    const bool wlroots = std::ranges::any_of(
        facts.desktops, [](const QString& desktop) { return names(wlrootsDesktops, desktop); });
    return wlroots ? Kind::wlroots : Kind::otherWayland;
}

bool DesktopSession::startsXdgAutostart() const {
    static const QStringList autostarting{QStringLiteral("XFCE"),   QStringLiteral("X-Cinnamon"),
                                          QStringLiteral("MATE"),   QStringLiteral("LXQt"),
                                          QStringLiteral("LXDE"),   QStringLiteral("Budgie"),
                                          QStringLiteral("Unity"),  QStringLiteral("Pantheon"),
                                          QStringLiteral("Deepin"), QStringLiteral("Enlightenment")};
    if (kind_ == Kind::gnome || kind_ == Kind::kde || kind_ == Kind::none) {
        return true;
    }
    return std::ranges::any_of(facts_.desktops,
                               [](const QString& desktop) { return names(autostarting, desktop); });
}

QString DesktopSession::name() const {
    return facts_.desktops.isEmpty() ? QStringLiteral("this session") : facts_.desktops.front();
}

bool DesktopSession::screenshotPortalInstalled(const QStringList& desktops, const QStringList& dataDirs) {
    const auto service = [](const QString& dir) {
        return QFile::exists(dir + QStringLiteral("/dbus-1/services/org.freedesktop.portal.Desktop.service"));
    };
    // The service file and the description may lie in different data folders, such as one in
    // /usr/local/share and the other in /usr/share, so the folders are searched separately for
    // each. Without desktop names no UseIn list could match, and the disk is not touched.
    if (desktops.isEmpty() || !std::ranges::any_of(dataDirs, service)) {
        return false;
    }
    return std::ranges::any_of(dataDirs, [&](const QString& dir) {
        const QDir portals(dir + QStringLiteral("/xdg-desktop-portal/portals"));
        const QStringList files = portals.entryList({QStringLiteral("*.portal")}, QDir::Files);
        return std::ranges::any_of(
            files, [&](const QString& file) { return servesScreenshots(portals.filePath(file), desktops); });
    });
}

}  // namespace corvantis
