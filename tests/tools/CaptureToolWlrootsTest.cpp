// corvantis-capture on a wlroots session, with grim, slurp, wl-copy and wl-paste replaced by scripts
// that record what they were asked and keep the "clipboard" in a file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ToolProcess.h"

namespace corvantis {
namespace {

class CaptureToolWlrootsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(dir_.filePath("bin"));
        // grim writes a PNG (its signature is all the tool checks) and records its arguments.
        script("grim", "printf '%s\\n' \"$@\" > \"$state/grim-args\"\nprintf '\\211PNG\\r\\n\\032\\nfake'\n");
        script("wl-copy", "cat > \"$state/clipboard\"\nprintf '%s\\n' \"$@\" > \"$state/wl-copy-args\"\n");
        script("wl-paste", "[ \"$1\" = --list-types ] && [ -s \"$state/clipboard\" ] && echo image/png\n");
        selection("10,20 100x50", 0);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("PATH", dir_.filePath("bin") + ":" + env_.value("PATH"));
        env_.insert("WAYLAND_DISPLAY", "wayland-test");
        env_.insert("XDG_CURRENT_DESKTOP", "sway");
        env_.insert("FAKE_STATE", dir_.path());
        env_.remove("DISPLAY");
    }

    void script(const QString& name, const QByteArray& body) {
        QFile file(dir_.filePath("bin/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\nstate=\"$FAKE_STATE\"\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // What slurp prints for the dragged area, and its exit status (non-zero for Escape).
    void selection(const QByteArray& geometry, int status) {
        script("slurp", "echo '" + geometry + "'\nexit " + QByteArray::number(status) + "\n");
    }

    QStringList lines(const QString& name) {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList{};
    }

    QByteArray clipboard() {
        QFile file(dir_.filePath("clipboard"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray{};
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
};

TEST_F(CaptureToolWlrootsTest, FullScreenGoesToTheClipboardAsPng) {
    const ToolOutcome result = runTool(CORVANTIS_CAPTURE_TOOL, {"-c", "-x"}, env_);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(lines("grim-args"), QStringList({"-t", "png", "-"}));
    EXPECT_EQ(lines("wl-copy-args"), QStringList({"--type", "image/png"}));
    EXPECT_TRUE(clipboard().startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(CaptureToolWlrootsTest, SelectedAreaIsCapturedByItsGeometry) {
    const ToolOutcome result = runTool(CORVANTIS_CAPTURE_TOOL, {"-i", "-c", "-x"}, env_);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(lines("grim-args"), QStringList({"-t", "png", "-g", "10,20 100x50", "-"}));
    EXPECT_TRUE(clipboard().startsWith("\x89PNG"));
}

// A selector that gives up is a cancellation (4), with the selector's own words as the reason.
TEST_F(CaptureToolWlrootsTest, CancelledOrOddSelectionCapturesNothingAndLeavesTheClipboard) {
    const struct {
        QByteArray geometry;
        int selectorStatus;
        int exitCode;
    } selections[] = {{"", 1, 4}, {"-o evil", 0, 1}, {"10,20 100x50 -o x", 0, 1}};
    for (const auto& [geometry, status, exitCode] : selections) {
        selection(geometry, status);
        EXPECT_EQ(runTool(CORVANTIS_CAPTURE_TOOL, {"-i", "-c", "-x"}, env_).exitCode, exitCode)
            << geometry.toStdString();
        EXPECT_TRUE(lines("grim-args").isEmpty()) << geometry.toStdString();
        EXPECT_TRUE(lines("wl-copy-args").isEmpty()) << geometry.toStdString();
    }
}

TEST_F(CaptureToolWlrootsTest, OutputThatIsNotAPngNeverReachesTheClipboard) {
    script("grim", "echo 'grim: failed to create display'\n");
    EXPECT_EQ(runTool(CORVANTIS_CAPTURE_TOOL, {"-c", "-x"}, env_).exitCode, 1);
    EXPECT_TRUE(lines("wl-copy-args").isEmpty());
}

// The reason the user reads is the last line on standard error, the failing program's own words.
TEST_F(CaptureToolWlrootsTest, FailureEndsWithTheReasonOfTheProgramThatFailed) {
    script("grim", "echo 'warming up' >&2\necho 'compositor does not support screencopy' >&2\nexit 1\n");
    const ToolOutcome result = runTool(CORVANTIS_CAPTURE_TOOL, {"-c", "-x"}, env_);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.trimmed().split('\n').last(),
              "corvantis-capture: grim: compositor does not support screencopy");
}

// What the session is decides the route: a wlroots tool set on PATH is not used on GNOME or X11.
TEST_F(CaptureToolWlrootsTest, TheSessionPicksTheRouteNotThePath) {
    env_.insert("XDG_CURRENT_DESKTOP", "GNOME");
    env_.insert("XDG_DATA_DIRS", dir_.filePath("no-portal"));
    const ToolOutcome gnome = runTool(CORVANTIS_CAPTURE_TOOL, {"-c", "-x"}, env_);
    EXPECT_EQ(gnome.exitCode, 3);
    EXPECT_TRUE(gnome.err.contains("no way to capture")) << gnome.err.toStdString();
    EXPECT_TRUE(lines("grim-args").isEmpty());
}

}  // namespace
}  // namespace corvantis
