#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "LinuxPermissions.h"

namespace corvantis {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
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

void makeProgram(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(LinuxPermissions, AccessibilityIsAWritableUinput) {
    QTemporaryDir dir;
    const auto uinput = dir.filePath("uinput");
    EXPECT_FALSE(
        LinuxPermissions({.uinput = uinput.toStdString(), .inputDirectory = dir.path().toStdString()})
            .accessibility());
    QFile file(uinput);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(LinuxPermissions({.uinput = uinput.toStdString(), .inputDirectory = dir.path().toStdString()})
                    .accessibility());
}

TEST(LinuxPermissions, InputMonitoringNeedsAReadableKeyboard) {
    QTemporaryDir dir;
    QFile notADevice(dir.filePath("event0"));
    ASSERT_TRUE(notADevice.open(QIODevice::WriteOnly));
    notADevice.close();
    const LinuxPermissions permissions(
        {.uinput = "/nonexistent", .inputDirectory = dir.path().toStdString()});
    EXPECT_FALSE(permissions.inputMonitoring());
    EXPECT_FALSE(permissions.secureInput());
}

TEST(LinuxPermissions, ScreenRecordingNeedsASessionAndItsCaptureTools) {
    QTemporaryDir bin;
    const ScopedEnv path("PATH", bin.path().toUtf8());
    const LinuxPermissions permissions;
    {
        const ScopedEnv x11("DISPLAY", ":0");
        const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
        makeProgram(bin.filePath("maim"));
        EXPECT_FALSE(permissions.screenRecording()) << "xclip missing";
        makeProgram(bin.filePath("xclip"));
        EXPECT_TRUE(permissions.screenRecording());
    }
    {
        const ScopedEnv x11("DISPLAY", ":0");
        const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_FALSE(permissions.screenRecording()) << "the X11 tools do not capture Wayland";
        makeProgram(bin.filePath("grim"));
        makeProgram(bin.filePath("slurp"));
        makeProgram(bin.filePath("wl-copy"));
        EXPECT_TRUE(permissions.screenRecording());
    }
    const ScopedEnv x11("DISPLAY", std::nullopt);
    const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_FALSE(permissions.screenRecording()) << "no graphical session";
}

}  // namespace
}  // namespace corvantis
