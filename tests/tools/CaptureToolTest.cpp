// corvantis-capture on a private Xvfb server with maim and xclip, driven with xdotool.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>
#include <functional>
#include <memory>

#include "ToolProcess.h"
#include "XGrabProbe.h"

namespace corvantis {
namespace {

// An upper limit and not a delay: waits end as soon as their condition holds.
constexpr int kWaitMs = 20000;

// Checks every 20 ms until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int limitMs = kWaitMs) {
    const QDeadlineTimer deadline(limitMs);
    while (!deadline.hasExpired()) {
        if (condition()) {
            return true;
        }
        QThread::msleep(20);
    }
    // One last check, for a condition that came true during the final sleep.
    return condition();
}

// Starts a separate X server for each test, so clipboard, pointer and keyboard are not shared with
// the user's session or with other tests. Child programs reach it through env_.
class CaptureToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "maim", "xclip", "xdotool"}) {
            if (QStandardPaths::findExecutable(program).isEmpty()) {
                GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
            }
        }
        // -displayfd picks a free display number and reports it once the server accepts clients.
        xvfb_.setStandardErrorFile(QProcess::nullDevice());
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        const QDeadlineTimer deadline(kWaitMs);
        // Ends on a complete line, on a server that has exited, or at the deadline. Waiting for
        // the whole line avoids reading half a display number.
        while (!xvfb_.canReadLine() && xvfb_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            xvfb_.waitForReadyRead(100);
        }
        ASSERT_TRUE(xvfb_.canReadLine()) << "Xvfb did not start";
        display_ = ":" + QString::fromUtf8(xvfb_.readLine()).trimmed();
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display_);
        // Without this, programs could turn to the Wayland session the tests were started from.
        env_.remove("WAYLAND_DISPLAY");
        probe_ = std::make_unique<XGrabProbe>(display_.toStdString());
        ASSERT_TRUE(probe_->connected()) << "cannot open " << display_.toStdString();
    }

    // Also runs when SetUp() skipped or failed, so each process is checked before it is stopped.
    // The capture tool and the probe are clients of the server and go first.
    void TearDown() override {
        if (capture_.state() != QProcess::NotRunning) {
            capture_.kill();
            capture_.waitForFinished();
        }
        probe_.reset();
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(5000);
        }
    }

    ToolOutcome run(const QString& program, const QStringList& arguments) {
        return runTool(program, arguments, env_, kWaitMs);
    }

    // Returns while the tool is still running, because the test has to play the user's part in the
    // selection. run() waits for the end instead.
    void startCapture(const QStringList& arguments) {
        capture_.setProcessEnvironment(env_);
        capture_.start(CORVANTIS_CAPTURE_TOOL, arguments);
        ASSERT_TRUE(capture_.waitForStarted());
    }

    // Gives -1 when the tool does not end in time or crashes, which no expected exit code equals.
    int captureExitCode() {
        if (!capture_.waitForFinished(kWaitMs) || capture_.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return capture_.exitCode();
    }

    // The area selection is ready once it holds both the pointer and the keyboard.
    bool selectionHoldsInput() { return probe_->inputHeldByOthers(); }

    // Asking for TARGETS returns the names of the formats on offer, one per line, and not the
    // content.
    QStringList clipboardTypes() {
        return run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"})
            .out.split('\n', Qt::SkipEmptyParts);
    }

    QByteArray clipboardPng() {
        QProcess xclip;
        xclip.setProcessEnvironment(env_);
        xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
        xclip.waitForFinished(kWaitMs);
        return xclip.readAllStandardOutput();
    }

    // xclip leaves a process in the background that serves the clipboard. Its output goes to the
    // null device so that this process does not hold pipes to the test open.
    void putTextOnClipboard(const QByteArray& text) {
        QProcess xclip;
        xclip.setProcessEnvironment(env_);
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.setStandardErrorFile(QProcess::nullDevice());
        xclip.start("xclip", {"-selection", "clipboard", "-i"});
        xclip.write(text);
        // xclip reads to the end of its input, so it would wait forever without this.
        xclip.closeWriteChannel();
        ASSERT_TRUE(xclip.waitForFinished(kWaitMs));
        // Continues only once the text can be read back, so that a capture started next cannot be
        // overtaken by it.
        ASSERT_TRUE(waitFor([&] { return run("xclip", {"-selection", "clipboard", "-o"}).out == text; }));
    }

    void xdotool(const QStringList& arguments) {
        ASSERT_EQ(run("xdotool", arguments).exitCode, 0) << arguments.join(' ').toStdString();
    }

    QProcess xvfb_;
    QProcess capture_;
    QString display_;
    QProcessEnvironment env_;
    std::unique_ptr<XGrabProbe> probe_;
};

// Width and height from a PNG's header chunk.
std::pair<quint32, quint32> pngSize(const QByteArray& png) {
    // The signature takes 8 bytes, then come the first chunk's length and type with 4 each, so the
    // width starts at byte 16 and the height at 20, ending at 24. Shorter or other data, such as
    // an empty clipboard, gives 0 by 0.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n")) {
        return {0, 0};
    }
    return {qFromBigEndian<quint32>(png.constData() + 16), qFromBigEndian<quint32>(png.constData() + 20)};
}

TEST_F(CaptureToolTest, FullScreenLandsOnTheClipboardAsPng) {
    const ToolOutcome result = run(CORVANTIS_CAPTURE_TOOL, {"-c", "-x"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(clipboardTypes().contains("image/png"));
    const auto [width, height] = pngSize(clipboardPng());
    // The size of the screen that SetUp() gives Xvfb.
    EXPECT_EQ(width, 640U);
    EXPECT_EQ(height, 480U);
}

TEST_F(CaptureToolTest, DraggedAreaLandsOnTheClipboard) {
    // Known content in place beforehand shows that the PNG found later came from this capture.
    putTextOnClipboard("before");
    startCapture({"-i", "-c", "-x"});
    ASSERT_TRUE(waitFor([this] { return selectionHoldsInput(); })) << "the selection never took the pointer";
    // A drag at a person's pace: the selection samples the button state between steps.
    xdotool({"mousemove", "10", "10"});
    xdotool({"mousedown", "1"});
    // The height follows from the step: 30 gives the point (30, 20) and 110 gives (110, 60). From
    // the start at (10, 10) the drag covers 100 by 50 pixels, which the checks below accept within
    // 3.
    for (const int step : {30, 60, 90, 110}) {
        QThread::msleep(50);
        xdotool({"mousemove", QString::number(step), QString::number(step / 2 + 5)});
    }
    QThread::msleep(50);
    xdotool({"mouseup", "1"});

    ASSERT_EQ(captureExitCode(), 0) << capture_.readAllStandardError().toStdString();
    EXPECT_TRUE(clipboardTypes().contains("image/png"));
    const auto [width, height] = pngSize(clipboardPng());
    EXPECT_NEAR(width, 100, 3);
    EXPECT_NEAR(height, 50, 3);
}

TEST_F(CaptureToolTest, EscapeFailsAndLeavesTheClipboardAlone) {
    putTextOnClipboard("before");
    startCapture({"-i", "-c", "-x"});
    // Escape must not be sent earlier, as the key would reach no selection and the tool would go
    // on waiting.
    ASSERT_TRUE(waitFor([this] { return selectionHoldsInput(); })) << "the selection never took the keyboard";
    xdotool({"key", "Escape"});

    EXPECT_NE(captureExitCode(), 0);
    EXPECT_FALSE(clipboardTypes().contains("image/png"));
    EXPECT_EQ(run("xclip", {"-selection", "clipboard", "-o"}).out, "before");
}

TEST_F(CaptureToolTest, RefusesWithoutSessionOrClipboardTarget) {
    // env_ already lacks WAYLAND_DISPLAY, so without DISPLAY the tool has no session of either
    // kind and has to say so.
    QProcessEnvironment bare = env_;
    bare.remove("DISPLAY");
    const ToolOutcome noSession = runTool(CORVANTIS_CAPTURE_TOOL, {"-c", "-x"}, bare);
    EXPECT_NE(noSession.exitCode, 0);
    EXPECT_FALSE(noSession.err.isEmpty());

    // The first call names no target, and the second adds a file option to the clipboard. Both end
    // with code 2.
    for (const QStringList& arguments : {QStringList{"-x"}, QStringList{"-c", "-x", "--file=/tmp/x.png"}}) {
        EXPECT_EQ(run(CORVANTIS_CAPTURE_TOOL, arguments).exitCode, 2) << arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace corvantis
