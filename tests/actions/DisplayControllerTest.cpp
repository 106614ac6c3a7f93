/*
 * Tests DisplayController with real child processes: small shell scripts take the place of the DDC
 * helper and log the arguments of each call. A test installs a script with use(), scans so that
 * the controller learns the monitors and their maxima, and may then change the brightness of one.
 * Work runs in the background while busy() is true, so the fixture's scan() and change() turn the
 * event loop until it is over. Scan results show in displays() and report(), those of a change in
 * notices, and the script's call log proves what was or was not sent.
 */
#include "DisplayController.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ActionFailure.h"
#include "ActionRunner.h"
#include "BundledTool.h"
#include "FakeAudioOutput.h"
#include "FakeEventPoster.h"
#include "FakeInputSourceService.h"
#include "FakePermissions.h"
#include "FakeStandardShortcuts.h"
#include "HostileTools.h"
#include "ToolScript.h"
#include "process/ProcessGroupToolRunner.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;

// Despite its wording, this is also the text for a tool that exits with an error and prints
// nothing usable. A tool stopped for running too long gets the next text.
const QString timedOut = QStringLiteral("DDC request failed or timed out.");
const QString tooLong = QStringLiteral("corvantis-ddc: the tool did not finish in time");
const QString notBundled = QStringLiteral(
    "DDC helper is not installed. Install the Corvantis package. DDC needs ddcutil and the i2c-dev "
    "module.");
const QString chooseMonitor =
    QStringLiteral("Choose a DDC-capable monitor in Settings after scanning. No brightness change was made.");

// Three monitors with maxima 100, 10 and 30; a read-back comes from the file "readback" once it exists.
QString monitorsTool() {
    // The script sees "display" as its first argument, then the monitor id and the verb, so it
    // matches on the second and third; for the list the third is empty. Its answers can be changed
    // between calls by putting files beside it. One scan makes seven calls: the list, then get and
    // max for each of three monitors.
    return QStringLiteral(R"(case "$2|$3" in
list\|) printf '[1] Studio (S1)\n[2] Tiny (T1)\n[3] Odd (O1)\n' ;;
*\|get) if [ -e "$(dirname "$0")/readback" ]; then cat "$(dirname "$0")/readback"; else echo 50; fi ;;
S1\|max) echo 100 ;;
T1\|max) echo 10 ;;
O1\|max) echo 30 ;;
*\|chg) if [ -e "$(dirname "$0")/chg-fails" ]; then cat "$(dirname "$0")/chg-fails"; exit 1; fi ;;
esac)");
}

class DisplayControllerTest : public ::testing::Test {
  protected:
    DisplayControllerTest() {
        // Generous, so a loaded machine cannot cut a well-behaved tool short.
        controller->setTimeouts({5s, 6s});
        controller->notice = [this](const Notice& notice) { notices.append(notice.text); };
    }

    // The controller gets only the path, so the script object must live as long as calls may be
    // made.
    void use(const ToolScript& tool) { controller->setHelperPath(tool.path()); }

    // Waiting this way keeps the event loop running. It returns at once if the request was refused
    // and nothing started.
    bool settled() {
        return QTest::qWaitFor([&] { return !controller->busy(); }, 5000);
    }

    // A failed assertion in here ends only this helper, not the test that called it.
    void scan() {
        controller->scan();
        ASSERT_TRUE(settled());
    }

    // The direction is 1 for up and -1 for down, and the step is a percentage of the monitor's
    // maximum. On return the read-back has been handled as well.
    void change(const QString& id, std::int64_t step, int direction) {
        Settings settings;
        settings.displayID = id.toStdString();
        settings.brightnessStep = step;
        controller->change(settings, direction);
        ASSERT_TRUE(settled());
    }

    // Replaces earlier content, and the file is closed on return, so the next tool call sees the
    // whole of it.
    static void write(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The controller uses this runner, so it is declared first and destroyed last.
    ProcessGroupToolRunner runner;
    // Held by pointer so that a test can destroy it early, even with a tool still running.
    std::unique_ptr<DisplayController> controller = std::make_unique<DisplayController>(runner);
    QStringList notices;
};

TEST_F(DisplayControllerTest, ScanProbesEveryListedMonitorAndSurvivesFailingOnes) {
    // The list mixes lines to skip with awkward ones to accept: a heading, a name with its own
    // brackets, an id that contains a closing bracket, an empty line and a carriage return at a
    // line end. The four accepted monitors then fail in different ways.
    const ToolScript tool(QStringLiteral(R"(case "$2|$3" in
list\|) printf 'Detected displays:\n[1] Studio Display (ABC-123)\n[2] Studio (A) (B)\n[3] Broken (a)b)\n\n'
        printf '[4] Dell U2720Q (DELL-1)\r\n[5] LG UltraFine (LG-9)\n' ;;
ABC-123\|get) echo 40 ;;
ABC-123\|max) echo ' 100 ' ;;
B\|get) echo n/a ;;
B\|max) echo 100 ;;
DELL-1\|*) echo 'no DDC reply' >&2; exit 1 ;;
LG-9\|get) echo 30 ;;
LG-9\|max) exit 2 ;;
esac)"));
    use(tool);
    QStringList reports;
    QObject::connect(controller.get(), &DisplayController::reportChanged,
                     [&](const QString& report) { reports.append(report); });
    scan();

    // Only the last bracket pair is the id, so the second monitor is "Studio (A)" with id B. The
    // padded " 100 " is read as a number. LG-9 keeps its reading of 30 although asking for its
    // maximum failed.
    const QList<DetectedDisplay> expected{
        {"ABC-123", "Studio Display", 40, 100, "DDC read verified · 40/100 · writes unverified until used"},
        {"B", "Studio (A)", std::nullopt, 100, "Brightness read unsupported"},
        {"DELL-1", "Dell U2720Q", std::nullopt, std::nullopt, "DDC unavailable: no DDC reply"},
        {"LG-9", "LG UltraFine", 30, std::nullopt, "DDC unavailable: " + timedOut},
    };
    ASSERT_EQ(controller->displays().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(controller->displays()[i], expected[i]) << "display " << i;
    }
    // A monitor counts as responding only with both numbers: B has no reading and LG-9 no maximum,
    // which leaves one of four.
    EXPECT_EQ(reports, (QStringList{"Probing external displays…",
                                    "1 of 4 displays responded to DDC brightness reads."}));
    // Monitors are asked one after another. An unreadable value does not stop the second question,
    // but a failed get does, so DELL-1 has one call.
    EXPECT_EQ(tool.calls(), (QStringList{"display|list", "display|ABC-123|get|luminance",
                                         "display|ABC-123|max|luminance", "display|B|get|luminance",
                                         "display|B|max|luminance", "display|DELL-1|get|luminance",
                                         "display|LG-9|get|luminance", "display|LG-9|max|luminance"}));
    // A scan speaks through its report and sends no notices.
    EXPECT_TRUE(notices.isEmpty());
}

// When the list yields no monitor, the tool's own trimmed words become the report. If it was
// stopped for taking too long or printing too much, that reason wins over anything it had printed.
TEST_F(DisplayControllerTest, ScanReportsWhatWentWrongWithTheList) {
    struct Case {
        const char* name;
        QString body;
        QString report;
    };
    const std::vector<Case> cases{
        {"no line matches", "printf '\\n  No external display found  \\n'", "No external display found"},
        {"non-zero exit with output", "echo 'bus error' >&2; exit 1", "bus error"},
        {"non-zero exit without output", "exit 3", timedOut},
        {"output that is not UTF-8", "printf '\\377[1] Studio (S1)\\n'", ""},
        {"output that is not UTF-8 on failure", "printf '\\377\\376'; exit 1", timedOut},
        {"never exits", "exec sleep 1000", tooLong},
        {"never exits after printing", "echo 'half an answer'; exec sleep 1000", tooLong},
        {"ignores the request to stop", "trap '' TERM; while :; do sleep 0.05; done", tooLong},
        {"prints without end", "exec yes", QStringLiteral("corvantis-ddc: the tool printed too much")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolScript tool(c.body);
        use(tool);
        // Short limits, because several of these tools never end by themselves and each would
        // otherwise use up the fixture's longer ones.
        controller->setTimeouts({1s, 1500ms});
        scan();
        EXPECT_TRUE(controller->displays().isEmpty());
        EXPECT_EQ(controller->report(), c.report);
        // Without a usable list no monitor is probed.
        EXPECT_EQ(tool.calls(), QStringList{"display|list"});
    }
}

// Whatever a broken tool does, the scan ends with its reason and nothing it started is left.
TEST_F(DisplayControllerTest, AHostileToolLeavesNothingBehind) {
    // One folder for all the behaviours, so the file collects the process ids of every run and is
    // checked once at the end.
    const QTemporaryDir folder;
    for (const auto& behaviour : hostile::behaviours(folder.filePath("pids").toStdString())) {
        SCOPED_TRACE(behaviour.name);
        const ToolScript tool(QString::fromStdString(behaviour.body));
        use(tool);
        controller->setTimeouts({1s, 1500ms});
        scan();
        // The part that the reasons of all three behaviours share; the runner's own wording
        // follows it.
        EXPECT_TRUE(controller->report().startsWith("corvantis-ddc: the tool "))
            << controller->report().toStdString();
    }
    // Gives each recorded process up to two seconds (200 waits of 10 ms) to disappear before
    // counting it as left over.
    EXPECT_EQ(hostile::survivors(folder.filePath("pids").toStdString()), 0);
}

TEST_F(DisplayControllerTest, MissingOrUnusableHelperIsReported) {
    const ToolScript tool(monitorsTool());
    use(tool);
    scan();
    // Starts from a good scan, so the later check for an empty list shows that a failed scan
    // clears the old monitors.
    ASSERT_EQ(controller->displays().size(), 3);

    // The script still exists but may no longer be executed, which has to read the same as a
    // missing one.
    QFile(tool.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    scan();
    EXPECT_EQ(controller->report(), notBundled);
    EXPECT_TRUE(controller->displays().isEmpty());

    controller->setHelperPath(tool.file("missing"));
    scan();
    EXPECT_EQ(controller->report(), notBundled);
    // Called directly, the same problem comes out as an exception; a scan turns it into its
    // report.
    EXPECT_THROW(controller->command({"display", "list"}), ActionFailure);

    // The test program has no installed tools beside it.
    controller->setHelperPath(std::nullopt);
    scan();
    EXPECT_EQ(controller->report(), notBundled);
    EXPECT_EQ(DisplayController::helper(), std::nullopt);
    EXPECT_EQ(
        BundledTool::expectedPath("corvantis-ddc"),
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../libexec/corvantis/corvantis-ddc"));
}

TEST_F(DisplayControllerTest, ChangeSendsAStepScaledToTheMonitor) {
    struct Case {
        const char* name;
        QString id;
        std::int64_t step;
        int direction;
        QString delta;
    };
    // The change is the step's share of the maximum, rounded, but at least 1. 5% of 30 is 1.5 and
    // becomes 2, 5% of 10 is 0.5 and becomes 1, and 1% of 10 is 0.1, which is raised to 1. The
    // sign is that of the direction.
    const std::vector<Case> cases{
        {"5% of 100 up", "S1", 5, 1, "5"},    {"5% of 100 down", "S1", 5, -1, "-5"},
        {"at least one", "T1", 1, 1, "1"},    {"half rounds away from zero", "T1", 5, -1, "-1"},
        {"1.5 rounds to 2", "O1", 5, 1, "2"}, {"largest step", "S1", 50, 1, "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolScript tool(monitorsTool());
        use(tool);
        scan();
        change(c.id, c.step, c.direction);
        // Skips the seven calls of the scan, leaving those of the change: the write, then the
        // read-back.
        const QStringList calls = tool.calls().mid(7);
        EXPECT_EQ(calls, (QStringList{"display|" + c.id + "|chg|luminance|" + c.delta,
                                      "display|" + c.id + "|get|luminance"}));
    }
}

TEST_F(DisplayControllerTest, ChangeReportsTheReadBack) {
    const ToolScript tool(monitorsTool());
    use(tool);
    scan();
    // Created after the scan, so it counts only what the changes signal.
    QSignalSpy displaysChanged(controller.get(), &DisplayController::displaysChanged);

    write(tool.file("readback"), "42\n");
    change("S1", 5, 1);
    EXPECT_EQ(notices, QStringList{"Studio: brightness read back 42/100"});
    EXPECT_EQ(controller->displays()[0].current, 42);
    EXPECT_EQ(controller->displays()[0].maximum, 100);
    EXPECT_EQ(displaysChanged.size(), 1);

    // The write has gone out, but the new brightness is unknown. The stored value is cleared
    // instead of keeping the old 50.
    write(tool.file("readback"), "n/a\n");
    change("T1", 5, 1);
    EXPECT_EQ(notices.last(), "DDC write sent; readback was not numeric.");
    EXPECT_EQ(controller->displays()[1].current, std::nullopt);

    write(tool.file("chg-fails"), "bad cable\n");
    change("S1", 5, 1);
    EXPECT_EQ(notices.last(),
              "DDC failed: bad cable. Check DDC/CI in the monitor's menu and its cable/adapter.");
    // A failed write is not followed by a read-back, so the stored 42 stays.
    EXPECT_EQ(tool.calls().last(), "display|S1|chg|luminance|5");
    EXPECT_EQ(controller->displays()[0].current, 42);
}

TEST_F(DisplayControllerTest, ChangeNeedsAScannedMonitorWithReadableBrightness) {
    // D1 has no readable brightness and Z1 a maximum of 0, so neither gives a step something to
    // work from.
    const ToolScript tool(R"(case "$2|$3" in
list\|) printf '[1] Studio (S1)\n[2] Dark (D1)\n[3] Zero (Z1)\n' ;;
S1\|get) echo 50 ;;
S1\|max) echo 100 ;;
D1\|get) echo n/a ;;
D1\|max) echo 100 ;;
Z1\|get) echo 0 ;;
Z1\|max) echo 0 ;;
esac)");
    use(tool);
    // The script knows S1, but the controller has not scanned yet and must refuse.
    change("S1", 5, 1);
    EXPECT_EQ(notices, QStringList{chooseMonitor});
    scan();
    for (const QString id : {"", "S2", "D1", "Z1"}) {
        change(id, 5, 1);
    }
    // One refusal before the scan and four after it. The seven calls below all belong to the scan,
    // so nothing was written.
    EXPECT_EQ(notices, QStringList(5, chooseMonitor));
    EXPECT_EQ(tool.calls().size(), 7);
}

TEST_F(DisplayControllerTest, BusyDropsFurtherScansAndChanges) {
    // The list call blocks until the file "go" appears, which holds the controller busy for as
    // long as the test needs.
    const ToolScript tool(R"(case "$2|$3" in
list\|) while [ ! -e "$(dirname "$0")/go" ]; do sleep 0.02; done; echo '[1] Studio (S1)' ;;
S1\|get) echo 50 ;;
S1\|max) echo 100 ;;
esac)");
    use(tool);
    QSignalSpy busy(controller.get(), &DisplayController::busyChanged);
    controller->scan();
    EXPECT_TRUE(controller->busy());
    EXPECT_EQ(controller->report(), "Probing external displays…");
    // Requests made while busy are dropped, not queued: the log shows one scan and no write, and
    // no notice mentions them.
    controller->scan();
    Settings settings;
    settings.displayID = "S1";
    controller->change(settings, 1);
    write(tool.file("go"), "");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(tool.calls(),
              (QStringList{"display|list", "display|S1|get|luminance", "display|S1|max|luminance"}));
    // One signal on becoming busy and one on becoming idle. The dropped requests add none.
    EXPECT_EQ(busy.size(), 2);
}

TEST_F(DisplayControllerTest, BrightnessActionsOfTheRunnerGoThroughTheController) {
    const ToolScript tool(monitorsTool());
    use(tool);
    scan();
    FakeEventPoster poster;
    FakePermissions permissions;
    FakeStandardShortcuts shortcuts;
    FakeAudioOutput audio;
    FakeInputSourceService inputs;
    ActionRunner actionRunner({poster, permissions, shortcuts, audio, inputs, runner});
    QStringList runnerNotices;
    actionRunner.notice = [&](const Notice& notice) { runnerNotices.append(notice.text); };
    // The runner only passes the request on. What came of it is told by the controller's notice,
    // and the runner's own stays silent.
    actionRunner.display = controller.get();
    Rule rule;
    rule.action = Action::brightnessDown;
    Settings settings;
    settings.displayID = "S1";
    actionRunner.run(rule, settings);
    ASSERT_TRUE(settled());
    // The default step is 5, and S1's maximum is 100.
    EXPECT_EQ(tool.calls().mid(7, 1), QStringList{"display|S1|chg|luminance|-5"});
    EXPECT_TRUE(runnerNotices.isEmpty());
    EXPECT_EQ(notices, QStringList{"Studio: brightness read back 50/100"});

    // The display pointer is not reset here, so the runner itself has to see that the controller
    // is gone and do nothing.
    controller.reset();
    actionRunner.run(rule, settings);
    EXPECT_TRUE(runnerNotices.isEmpty());
}

TEST_F(DisplayControllerTest, DestroyingTheControllerWaitsForTheRunningTool) {
    const ToolScript tool("exec sleep 1000");
    use(tool);
    controller->setTimeouts({300ms, 500ms});
    controller->scan();
    // Long enough for the tool to start, so that the controller is destroyed in the middle of a
    // call.
    QTest::qWait(50);
    controller.reset();
    // Lets anything still queued for the destroyed controller come up now, where it would do harm
    // inside this test.
    QCoreApplication::processEvents();
    EXPECT_EQ(tool.calls(), QStringList{"display|list"});
}

// One sign and leading zeros are accepted, and the whole text must be digits. Both ends of the
// 64-bit range are read exactly, while one past the top is no number instead of wrapping round.
// Digits outside ASCII are refused.
TEST(DisplayControllerNumberTest, ReadsWholeDecimalIntegersOnly) {
    const std::vector<std::pair<QString, std::optional<std::int64_t>>> cases{
        {"42", 42},
        {"+7", 7},
        {"-5", -5},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"4 2", std::nullopt},
        {"1.0", std::nullopt},
        {"n/a", std::nullopt},
        {"0x10", std::nullopt},
        {QString::fromUtf8("\u0664\u0662"), std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(DisplayController::number(text), value) << text.toStdString();
    }
}

}  // namespace
}  // namespace corvantis
