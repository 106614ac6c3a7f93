/*
 * Runs the screenshot actions of ActionRunner against real child processes: shell scripts take the
 * place of the capture tool and are started through ProcessGroupToolRunner, while the other
 * services are fakes. A capture marks the runner busy at once and ends later, so a test starts
 * one, lets the script end or be ended, waits on the event loop until the runner is free, and then
 * reads the notices and the script's call log. The fixture's script blocks until released; some
 * tests swap in scripts that give a reason, hang or start a helper. The check for leftover
 * processes reads /proc and so needs Linux.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ActionRunner.h"
#include "FakeAudioOutput.h"
#include "FakeEventPoster.h"
#include "FakeInputSourceService.h"
#include "FakePermissions.h"
#include "FakeStandardShortcuts.h"
#include "HostileTools.h"
#include "QtPrinting.h"
#include "ToolScript.h"
#include "process/ProcessGroupToolRunner.h"

namespace corvantis {
namespace {

const QString finished = QStringLiteral(
    "Screenshot command finished. Completed captures are on the clipboard; Escape cancels area capture.");
const QString failedOrCancelled =
    QStringLiteral("Screenshot failed or was cancelled. Check Screen Recording permission.");

// Polls every 20 ms for a file beside the script and hands its text to exit, so "1" in the file
// ends the tool with status 1.
const QString waitsForRelease = QStringLiteral(
    "while [ ! -e \"$(dirname \"$0\")/release\" ]; do sleep 0.02; done\n"
    "exit \"$(cat \"$(dirname \"$0\")/release\")\"");

// Neither gone nor a zombie waiting to be reaped.
bool running(const QString& pid) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    // The process name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so the search runs from the end. In "812 (sleep) S 1" the last parenthesis is
    // at 10 and the state letter at 12.
    const char state = line.mid(line.lastIndexOf(')') + 2, 1).at(0);
    return state != 'Z' && state != 'X';
}

// The capture tool stand-in runs until the test writes its exit status into "release".
class ScreenCaptureTest : public ::testing::Test {
  protected:
    ScreenCaptureTest() {
        permissions.screenRecordingGranted = true;
        runner.notice = [this](const Notice& notice) { notices.append(notice.text); };
        runner.setCaptureToolPath(tool.path());
    }

    Rule rule(Action action, const char* name = "Shot") {
        Rule r;
        r.name = name;
        r.action = action;
        return r;
    }

    // The file object flushes and closes when it goes out of scope. A failed assertion leaves only
    // this helper, not the test that called it.
    void release(const char* status) {
        QFile file(tool.file("release"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(status);
    }

    // The wait keeps processing events, which is what lets the tool's result arrive; blocking the
    // thread would leave the runner busy. It returns false after five seconds, so callers assert
    // on it.
    bool settled() {
        return QTest::qWaitFor([&] { return !runner.screenshotBusy(); }, 5000);
    }

    ToolScript tool{waitsForRelease};
    FakeEventPoster poster;
    FakePermissions permissions;
    FakeStandardShortcuts shortcuts;
    FakeAudioOutput audio;
    FakeInputSourceService inputs;
    ProcessGroupToolRunner tools;
    // Built from the fakes and the tool runner, so it has to be declared after them. Members go in
    // reverse order, which keeps the script's folder in place until the runner is gone.
    ActionRunner runner{{poster, permissions, shortcuts, audio, inputs, tools}};
    Settings settings;
    QStringList notices;
};

TEST_F(ScreenCaptureTest, FullCaptureReportsStartAndFinish) {
    QSignalSpy busy(&runner, &ActionRunner::screenshotBusyChanged);
    runner.run(rule(Action::screenshotFull), settings);
    // Certain to be seen, because the script cannot end before the release below.
    EXPECT_TRUE(runner.screenshotBusy());
    EXPECT_EQ(notices, QStringList{"Capturing screen to clipboard…"});

    release("0");
    ASSERT_TRUE(settled());
    EXPECT_EQ(notices, (QStringList{"Capturing screen to clipboard…", finished}));
    EXPECT_EQ(tool.calls(), QStringList{"-c|-x"});
    // One signal for becoming busy, one for becoming free.
    EXPECT_EQ(busy.size(), 2);
}

TEST_F(ScreenCaptureTest, OneCaptureAtATimeAndCancelIsAFailure) {
    runner.run(rule(Action::screenshotArea, "Area"), settings);
    // Refused while the first script still blocks. The notice carries the name of the refused
    // rule, and the single entry in the call log below shows that this request never reached the
    // tool.
    runner.run(rule(Action::screenshotFull, "Full"), settings);
    EXPECT_EQ(notices,
              (QStringList{"Drag to select an area · Escape cancels",
                           "Full: A screenshot is already in progress. Escape cancels area selection."}));

    release("1");
    ASSERT_TRUE(settled());
    EXPECT_EQ(notices.last(), failedOrCancelled);
    EXPECT_EQ(tool.calls(), QStringList{"-i|-c|-x"});
}

TEST_F(ScreenCaptureTest, WithoutScreenRecordingNothingStarts) {
    permissions.screenRecordingGranted = false;
    QSignalSpy busy(&runner, &ActionRunner::screenshotBusyChanged);
    runner.run(rule(Action::screenshotArea), settings);
    EXPECT_EQ(notices,
              QStringList{"Shot: Grant Screen Recording in Setup before using screenshot actions. Restart "
                          "the app if the desktop requests it."});
    EXPECT_FALSE(runner.screenshotBusy());
    // The refusal comes before the busy flag is touched, so not even a short on and off is
    // signalled. The wait that follows gives a wrongly started script time to log its call.
    EXPECT_EQ(busy.size(), 0);
    QTest::qWait(100);
    EXPECT_TRUE(tool.calls().isEmpty());
}

TEST_F(ScreenCaptureTest, ToolThatCannotStartClearsTheBusyFlag) {
    runner.setCaptureToolPath(tool.file("missing"));
    runner.run(rule(Action::screenshotFull), settings);
    // A missing tool is refused within the call itself: the failure is the sole notice, with no
    // message about a capture starting.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("Shot: ")) << notices[0].toStdString();
    EXPECT_FALSE(runner.screenshotBusy());

    // Executable, but the system cannot run it: the worker finds out, and says why.
    QFile broken(tool.file("broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("#!/nonexistent/interpreter\n");
    // Closing writes the buffered line out and leaves no writer; Linux refuses to execute a file
    // that is still open for writing.
    broken.close();
    broken.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    runner.setCaptureToolPath(broken.fileName());
    runner.run(rule(Action::screenshotArea, "Again"), settings);
    ASSERT_TRUE(settled());
    // The refusal of the missing tool, the start of the second capture, and its failure.
    ASSERT_EQ(notices.size(), 3);
    EXPECT_TRUE(notices[2].startsWith(failedOrCancelled + " (")) << notices[2].toStdString();
    EXPECT_TRUE(notices[2].contains("broken")) << notices[2].toStdString();
}

// The tool's last "corvantis-capture:" line is the reason; a cancellation (status 4) needs none.
TEST_F(ScreenCaptureTest, TheToolsReasonReachesTheNoticeUnlessTheUserCancelled) {
    const struct {
        const char* status;
        QString notice;
    } cases[] = {
        {"1", failedOrCancelled + " (install grim, slurp, wl-clipboard (missing: slurp))"},
        {"4", failedOrCancelled},
        {"0", finished},
    };
    for (const auto& [status, expected] : cases) {
        // Both lines go to standard error. The first lacks the prefix, so it must not show up in
        // the notice.
        const ToolScript speaking(
            QStringLiteral("echo 'slurp: noise' >&2\n"
                           "echo 'corvantis-capture: %1' >&2\nexit %2")
                .arg(QStringLiteral("install grim, slurp, wl-clipboard (missing: slurp)"),
                     QString::fromLatin1(status)));
        runner.setCaptureToolPath(speaking.path());
        runner.screenshot(false);
        // The script's folder is deleted at the end of each pass, so the capture has to be over by
        // then.
        ASSERT_TRUE(settled());
        EXPECT_EQ(notices.last(), expected) << status;
    }
}

// A selector that never ends must not block screenshots for good.
TEST_F(ScreenCaptureTest, ACaptureThatHangsIsEndedByTheWatchdog) {
    runner.setCaptureLimit(std::chrono::milliseconds(300));
    runner.run(rule(Action::screenshotArea), settings);
    EXPECT_TRUE(runner.screenshotBusy());
    // Nothing writes the release file here, so only the limit can end the script. The wait is far
    // longer than the 300 ms limit to leave time for ending the process.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.screenshotBusy(); }, 20000));
    EXPECT_EQ(notices.last(), failedOrCancelled + " (corvantis-capture: the tool did not finish in time)");
    runner.run(rule(Action::screenshotFull, "Again"), settings);
    EXPECT_TRUE(runner.screenshotBusy()) << "a new capture starts";
}

TEST_F(ScreenCaptureTest, AHostileCaptureToolIsEndedWithItsReasonAndLeavesNothing) {
    const QTemporaryDir folder;
    // Shared by all the behaviours and read once after the loop, so the folder must outlive every
    // pass.
    const std::string pids = folder.filePath("pids").toStdString();
    runner.setCaptureLimit(std::chrono::milliseconds(500));
    for (const auto& behaviour : hostile::behaviours(pids)) {
        SCOPED_TRACE(behaviour.name);
        const ToolScript hostileTool(QString::fromStdString(behaviour.body));
        runner.setCaptureToolPath(hostileTool.path());
        runner.screenshot(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.screenshotBusy(); }, 20000));
        EXPECT_TRUE(notices.last().startsWith(failedOrCancelled + " (corvantis-capture: the tool "))
            << notices.last().toStdString();
    }
    EXPECT_EQ(hostile::survivors(pids), 0);
}

// At quit the capture ends with everything it started (an area selector on the screen) and says
// nothing more.
TEST_F(ScreenCaptureTest, RunnerGoneEndsTheCaptureWithItsHelpersAndSendsNothing) {
    // The script starts a child of its own and records its process id. Ending the script alone
    // would leave that sleep running.
    const ToolScript selecting(QStringLiteral("sleep 1000 & echo $! > \"$(dirname \"$0\")/helper\"\nwait"));
    QStringList lateNotices;
    {
        ActionRunner shortLived({poster, permissions, shortcuts, audio, inputs, tools});
        shortLived.setCaptureToolPath(selecting.path());
        shortLived.notice = [&](const Notice& notice) { lateNotices.append(notice.text); };
        shortLived.screenshot(true);
        // The runner may go only once the helper exists; otherwise there would be nothing to
        // outlive it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(selecting.file("helper")).size() > 0; }, 10000));
    }
    QFile pidFile(selecting.file("helper"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString helper = QString::fromUtf8(pidFile.readAll()).trimmed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(helper); }, 5000))
        << "the selector outlived the program";
    // Turns the event loop once more so that a late notice would be delivered. The list is
    // declared outside the block, so such a notice would still have somewhere to go.
    QTest::qWait(100);
    EXPECT_EQ(lateNotices, QStringList{"Drag to select an area · Escape cancels"});
}

}  // namespace
}  // namespace corvantis
