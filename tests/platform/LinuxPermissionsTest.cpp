/*
 * Exercises the permission answers and the device watcher on temporary folders and changed
 * environment variables, so that the machine's own devices and tools do not decide the results.
 * FakeDevices supplies the paths LinuxPermissions looks at, ScopedEnv and makeProgram build the
 * session and PATH for the screen recording test, and pump runs the event loop through which the
 * watcher reports. The tests build up their setup step by step, so the checks depend on the order
 * they stand in.
 */
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <utility>

#include "LinuxPermissions.h"
#include "PrivateDbus.h"
#include "input/DeviceAccessWatcher.h"

namespace corvantis {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // old_ stays without a value only if the variable was not set, so the destructor can tell an
    // unset variable from an empty one. The name is kept as a pointer and must outlive the object,
    // as a literal does.
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedEnv() { old_ ? qputenv(name_, *old_) : qunsetenv(name_); }

  private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// The owner's execute bit makes the file count as a program in a search of PATH. A failed
// ASSERT_TRUE leaves only this function; the calling test goes on.
void makeProgram(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A stand-in for /dev and /sys/class/input: event nodes are plain files, so a test that opened them
// would still pass; what it checks is that the answers follow the access rights and sysfs alone.
class FakeDevices {
  public:
    FakeDevices() { QDir(root.path()).mkpath("dev/input"); }

    LinuxPermissions::Paths paths() const {
        return {.uinput = path("dev/uinput"), .inputDirectory = path("dev/input"), .inputClass = path("sys")};
    }
    std::string path(const QString& relative) const { return root.filePath(relative).toStdString(); }

    // The mode comes last because it may lack the right to write. For the same reason a read-only
    // node cannot be made twice under one name, except by root: the second open would fail.
    void makeNode(const QString& relative, QFileDevice::Permissions mode) {
        QFile file(root.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(mode);
    }
    // An event node and its sysfs entry with the given name and phys.
    void addDevice(const QString& event, const QByteArray& name, const QByteArray& phys = "",
                   QFileDevice::Permissions mode = QFileDevice::ReadOwner) {
        makeNode("dev/input/" + event, mode);
        const QString device = "sys/" + event + "/device";
        QDir(root.path()).mkpath(device);
        write(device + "/name", name + "\n");
        write(device + "/phys", phys + "\n");
    }

    QTemporaryDir root;

  private:
    void write(const QString& relative, const QByteArray& text) {
        QFile file(root.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Runs for the full time instead of stopping at the first event, so a surplus notification can
// still arrive before the test counts.
void pump(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// Root passes file mode checks, so a refusal made with mode bits cannot be expected under it.
bool runningAsRoot() {
    return ::geteuid() == 0;
}

TEST(LinuxPermissions, AccessibilityIsTheRightToWriteUinput) {
    FakeDevices devices;
    EXPECT_FALSE(LinuxPermissions(devices.paths()).accessibility()) << "no node";
    devices.makeNode("dev/uinput", QFileDevice::ReadOwner);
    if (!runningAsRoot()) {
        EXPECT_FALSE(LinuxPermissions(devices.paths()).accessibility()) << "read-only";
    }
    QFile::setPermissions(QString::fromStdString(devices.path("dev/uinput")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(LinuxPermissions(devices.paths()).accessibility());
}

// The keyboards may all come later (a wireless one after an autostart): what counts is that the user
// may read input nodes at all.
TEST(LinuxPermissions, InputMonitoringIsTheRightToReadInputNodesOtherThanOurOwn) {
    FakeDevices devices;
    // One object answers throughout, so each call has to look at the folder as it is then, not as
    // it was at construction.
    const LinuxPermissions permissions(devices.paths());
    EXPECT_FALSE(permissions.inputMonitoring()) << "no event node";
    // These nodes are all readable, so the refusal cannot come from their modes. event1 has only
    // its name to tell it by, event2 has an ordinary name but a telling phys, and mouse0 is not an
    // event node.
    devices.addDevice("event1", "Corvantis Virtual Keyboard");
    devices.addDevice("event2", "Lid Switch", "corvantis/mirror/PNP0C0D/button/input0");
    devices.makeNode("dev/input/mouse0", QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions.inputMonitoring()) << "our own devices and legacy mouse nodes do not count";
    if (!runningAsRoot()) {
        devices.addDevice("event3", "Power Button", "LNXPWRBN/button/input0", QFileDevice::WriteOwner);
        EXPECT_FALSE(permissions.inputMonitoring()) << "a node the user may not read";
    }
    devices.addDevice("event4", "Power Button", "LNXPWRBN/button/input0");
    EXPECT_TRUE(permissions.inputMonitoring()) << "no keyboard needed";
    EXPECT_FALSE(permissions.secureInput());
}

TEST(DeviceAccessWatcher, ToldOfNodesAndAccessChangesButNotOfOtherDevices) {
    ensureDbusTestApplication();
    QTemporaryDir root;
    const QString dev = root.filePath("dev");
    QDir().mkpath(dev);
    int told = 0;
    DeviceAccessWatcher watcher((dev + "/uinput").toStdString(), (dev + "/input").toStdString(),
                                [&] { ++told; });
    ASSERT_TRUE(watcher.watching());
    // Generous, for a loaded machine; the burst is told once, after it settles.
    const auto toldOnce = [&](const char* what) {
        const QDeadlineTimer deadline(10000);
        while (told == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        pump(2 * DeviceAccessWatcher::settleMs);
        EXPECT_EQ(told, 1) << what;
        told = 0;
    };

    QFile(dev + "/uinput").open(QIODevice::WriteOnly);
    toldOnce("uinput appeared");
    QFile::setPermissions(dev + "/uinput", QFileDevice::ReadOwner);
    toldOnce("its mode changed");
    QDir().mkdir(dev + "/input");
    toldOnce("the input folder appeared");
    // Noticed only if the watcher began to follow the input folder when it appeared in the step
    // before.
    QFile(dev + "/input/event0").open(QIODevice::WriteOnly);
    toldOnce("a node appeared in it");
    QFile::setPermissions(dev + "/input/event0", QFileDevice::ReadOwner);
    toldOnce("the node's mode changed");

    QFile(dev + "/tty5").open(QIODevice::WriteOnly);
    pump(3 * DeviceAccessWatcher::settleMs);
    EXPECT_EQ(told, 0) << "another device in /dev";
}

// Granted when the programs of the session's own capture route are there, whatever else is on PATH.
TEST(LinuxPermissions, ScreenRecordingNeedsASessionAndItsCaptureTools) {
    QTemporaryDir bin;
    QTemporaryDir data;
    const ScopedEnv path("PATH", bin.path().toUtf8());
    const ScopedEnv dataDirs("XDG_DATA_DIRS", data.path().toUtf8());
    const LinuxPermissions permissions;
    {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "i3");
        const ScopedEnv x11("DISPLAY", ":0");
        const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
        makeProgram(bin.filePath("maim"));
        EXPECT_FALSE(permissions.screenRecording()) << "xclip missing";
        makeProgram(bin.filePath("xclip"));
        EXPECT_TRUE(permissions.screenRecording());
    }
    {
        // maim and xclip are still on PATH from the block above and DISPLAY is set, so an answer
        // that settled for the X11 route would fail the first check.
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "sway");
        const ScopedEnv x11("DISPLAY", ":0");
        const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_FALSE(permissions.screenRecording()) << "sway captures with grim, not through XWayland";
        for (const char* program : {"grim", "slurp", "wl-copy", "wl-paste"}) {
            makeProgram(bin.filePath(program));
        }
        EXPECT_TRUE(permissions.screenRecording());
    }
    {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
        const ScopedEnv x11("DISPLAY", ":0");
        const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_FALSE(permissions.screenRecording()) << "GNOME on Wayland captures only through its portal";
        QDir(data.path()).mkpath("dbus-1/services");
        QDir(data.path()).mkpath("xdg-desktop-portal/portals");
        // The service file announces the portal on D-Bus, the other says it takes screenshots.
        // UseIn and XDG_CURRENT_DESKTOP differ in case, and the portal must count all the same.
        for (const auto& [file, text] :
             {std::pair{"dbus-1/services/org.freedesktop.portal.Desktop.service", "[D-BUS Service]\n"},
              std::pair{"xdg-desktop-portal/portals/gnome.portal",
                        "[portal]\nInterfaces=org.freedesktop.impl.portal.Screenshot;\n"
                        "UseIn=gnome\n"}}) {
            QFile out(data.filePath(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        EXPECT_TRUE(permissions.screenRecording());
    }
    // The inner guards have put back the machine's own values, which may name a real display. The
    // tools and portal files are still there, so only the missing session decides.
    const ScopedEnv x11("DISPLAY", std::nullopt);
    const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_FALSE(permissions.screenRecording()) << "no graphical session";
}

}  // namespace
}  // namespace corvantis
