// corvantis-capture on a KDE Wayland session whose KWin cannot take screenshots (it composites without
// OpenGL): the user is told why, instead of the portal's "cancelled".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PrivateDbus.h"
#include "ToolProcess.h"

namespace corvantis {
namespace {

bool writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

class CapturePortalKdeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus_.started()) {
            GTEST_SKIP() << "dbus-daemon could not be started (the dbus package provides it)";
        }
        // A KDE session that lists KDE's screenshot portal, whatever this machine has installed.
        ASSERT_TRUE(writeFile(data_.filePath("dbus-1/services/org.freedesktop.portal.Desktop.service"),
                              "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/false\n"));
        ASSERT_TRUE(writeFile(data_.filePath("xdg-desktop-portal/portals/kde.portal"),
                              "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.kde\n"
                              "Interfaces=org.freedesktop.impl.portal.Screenshot\nUseIn=KDE\n"));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        env_.insert("XDG_DATA_DIRS", data_.path());
        env_.insert("XDG_CURRENT_DESKTOP", "KDE");
        env_.insert("XDG_SESSION_TYPE", "wayland");
        env_.insert("WAYLAND_DISPLAY", "wayland-absent");
        env_.remove("DISPLAY");
    }

    PrivateBus bus_;
    QTemporaryDir data_;
    QProcessEnvironment env_;
};

TEST_F(CapturePortalKdeTest, SaysWhenKWinHasNoScreenshotObject) {
    struct Case {
        const char* name;
        QString kwinObject;  // the one object the fake KWin serves
        bool refused;
    };
    const Case cases[] = {
        {"KWin without its screenshot object", "/Effects", true},
        {"KWin with it: the portal is asked", "/org/kde/KWin/ScreenShot2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDbusService kwin(bus_, "org.kde.KWin", c.kwinObject,
                             [](const QDBusMessage&) { return std::optional<QVariantList>(QVariantList{}); });
        ASSERT_TRUE(kwin.registered());
        for (const QStringList& arguments : {QStringList{"-c", "-x"}, QStringList{"-i", "-c", "-x"}}) {
            const ToolOutcome outcome = runTool(CORVANTIS_CAPTURE_TOOL, arguments, env_, 30000);
            // Not "cancelled" (4): a failure with its reason, which the application shows.
            EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
            EXPECT_EQ(outcome.err.contains("KWin offers no screenshots"), c.refused)
                << outcome.err.toStdString();
        }
    }
}

}  // namespace
}  // namespace corvantis
