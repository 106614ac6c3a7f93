/*
 * Checks how a session's facts (desktop names, Wayland, X11, portal) become a kind of desktop, and
 * how that kind leads to a way of capturing the screen or to none. It also checks how the portal
 * fact is found from files, and which desktops run the autostart folder. The session tests are
 * tables of plain facts and need no running desktop. The portal tests build a small tree in a
 * temporary directory and pass it as the only data directory, so the machine's own portals play no
 * part.
 */
#include "desktop/DesktopSession.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "desktop/CaptureRoute.h"

namespace corvantis {
namespace {

using Kind = DesktopSession::Kind;
using Route = CaptureRoute::Kind;

TEST(DesktopSessionTest, TheSessionDecidesTheKindAndTheCaptureRoute) {
    // Facts not named in a row keep their defaults. An available portal does not decide alone:
    // GNOME on X11 still takes the x11 route, and sway its own. A Wayland desktop of no known kind
    // falls back to x11 if that is present, and without any display even GNOME is of kind none.
    const struct {
        DesktopSession::Facts facts;
        Kind kind;
        Route route;
    } cases[] = {
        {{.desktops = {"ubuntu", "GNOME"}, .wayland = true, .x11 = true, .screenshotPortal = true},
         Kind::gnome,
         Route::portal},
        {{.desktops = {"KDE"}, .wayland = true, .x11 = true, .screenshotPortal = true},
         Kind::kde,
         Route::portal},
        // GNOME's Wayland windows are invisible to XWayland: no portal, no way.
        {{.desktops = {"GNOME"}, .wayland = true, .x11 = true}, Kind::gnome, Route::none},
        {{.desktops = {"GNOME"}, .x11 = true, .screenshotPortal = true}, Kind::gnome, Route::x11},
        {{.desktops = {"sway"}, .wayland = true, .x11 = true, .screenshotPortal = true},
         Kind::wlroots,
         Route::wlroots},
        {{.desktops = {"Hyprland"}, .wayland = true}, Kind::wlroots, Route::wlroots},
        {{.desktops = {"weston"}, .wayland = true, .x11 = true}, Kind::otherWayland, Route::x11},
        {{.desktops = {"weston"}, .wayland = true}, Kind::otherWayland, Route::none},
        {{.desktops = {"i3"}, .x11 = true}, Kind::x11, Route::x11},
        {{.desktops = {}, .x11 = true}, Kind::x11, Route::x11},
        {{.desktops = {"GNOME"}}, Kind::none, Route::none},
    };
    for (const auto& c : cases) {
        const DesktopSession session(c.facts);
        // Labels a failing row by its facts, as the rows have no names of their own.
        const QString name =
            c.facts.desktops.join(':') + (c.facts.wayland ? " wayland" : "") + (c.facts.x11 ? " x11" : "");
        EXPECT_EQ(session.kind(), c.kind) << name.toStdString();
        EXPECT_EQ(CaptureRoute::forSession(session).kind, c.route) << name.toStdString();
    }
}

class PortalFilesTest : public ::testing::Test {
  protected:
    // Creates the folders on the way, so a test can write its files in any order. The file is
    // closed, and so flushed, on return, before installed looks at it.
    void write(const QString& relative, const QByteArray& text) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    bool installed(const QStringList& desktops) {
        return DesktopSession::screenshotPortalInstalled(desktops, {dir.path()});
    }

    QTemporaryDir dir;
};

// A portal serves a desktop when the service is there and one backend for that desktop captures.
TEST_F(PortalFilesTest, APortalServesScreenshotsOnlyForTheDesktopsItNames) {
    // UseIn says gnome while the tests ask for GNOME, so names must match regardless of case.
    // Screenshot stands second in the list, so the whole list has to be searched.
    write("xdg-desktop-portal/portals/gnome.portal",
          "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gnome\n"
          "Interfaces=org.freedesktop.impl.portal.Account;org.freedesktop.impl.portal.Screenshot;\n"
          "UseIn=gnome\n");
    // Names both desktops but offers only a file chooser, so it must not make screenshots
    // available to either.
    write("xdg-desktop-portal/portals/gtk.portal",
          "[portal]\nInterfaces=org.freedesktop.impl.portal.FileChooser;\nUseIn=gnome;KDE\n");
    EXPECT_FALSE(installed({"GNOME"})) << "the portal service itself is missing";

    write("dbus-1/services/org.freedesktop.portal.Desktop.service", "[D-BUS Service]\n");
    // One matching name is enough; ubuntu alone has no backend here.
    EXPECT_TRUE(installed({"ubuntu", "GNOME"}));
    EXPECT_FALSE(installed({"KDE"})) << "gtk.portal takes no screenshots";
    EXPECT_FALSE(installed({}));
}

// A FIFO or a device among the descriptions is passed over at once, not waited on or read.
TEST_F(PortalFilesTest, ADescriptionThatIsNotARegularFileIsPassedOver) {
    write("dbus-1/services/org.freedesktop.portal.Desktop.service", "[D-BUS Service]\n");
    const QString portals = dir.filePath("xdg-desktop-portal/portals");
    QDir().mkpath(portals);
    // Opening a FIFO for reading waits until someone writes, which never happens here, so a lookup
    // that opened it plainly would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(portals + "/a-fifo.portal").constData(), 0600), 0);
    // A link to a device that never ends: the file type has to be judged by the link's target, or
    // a read would go on without limit.
    ASSERT_TRUE(QFile::link("/dev/zero", portals + "/b-zero.portal"));
    EXPECT_FALSE(installed({"GNOME"}));
    write("xdg-desktop-portal/portals/gnome.portal",
          "[portal]\nInterfaces=org.freedesktop.impl.portal.Screenshot;\nUseIn=gnome\n");
    // The odd entries are still there, so this shows that they are skipped and do not end the
    // search.
    EXPECT_TRUE(installed({"GNOME"}));
}

TEST(DesktopSessionTest, OnlyFullDesktopsStartTheAutostartFolder) {
    // Only the desktop's name makes the difference: sway, i3 and a session without a name give
    // false on Wayland and X11 alike.
    const std::pair<DesktopSession::Facts, bool> cases[] = {
        {{.desktops = {"ubuntu", "GNOME"}, .wayland = true}, true},
        {{.desktops = {"KDE"}, .x11 = true}, true},
        {{.desktops = {"XFCE"}, .x11 = true}, true},
        {{.desktops = {"X-Cinnamon"}, .x11 = true}, true},
        {{.desktops = {"sway"}, .wayland = true}, false},
        {{.desktops = {"i3"}, .x11 = true}, false},
        {{.desktops = {}, .x11 = true}, false},
    };
    for (const auto& [facts, starts] : cases) {
        EXPECT_EQ(DesktopSession(facts).startsXdgAutostart(), starts)
            << facts.desktops.join(':').toStdString();
    }
}

}  // namespace
}  // namespace corvantis
