// Recording a trigger through the tap, through the program's own window, and the time-out.
#include <QElapsedTimer>

#include "EngineFixture.h"

namespace corvantis::test {
namespace {

// Status while a recording runs without a tap, when keys can come only from the program's own
// window.
const QString kRecordingInWindow =
    QStringLiteral("이 창에서 키를 누르세요. 전역 권한 없이도 기록할 수 있습니다.");
// Status once such a recording has ended and there is still no tap, whether it ended by a capture
// or by the time-out.
const QString kIdleWithoutTap =
    QStringLiteral("전역 매핑을 시작하려면 권한을 허용하세요. 키 설정은 계속할 수 있습니다.");

// Lets the event loop run until `done` holds or a generous deadline passes.
template <typename Condition>
bool waitFor(Condition done) {
    // Time-outs and the removal of the monitor happen from the event loop, so a test has to run it
    // to see them. The loop gives up after 5000 ms, and the condition is asked once more at the
    // end, so the result is its latest state.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST_F(EngineFixture, WithoutTapTheWindowsKeysAreRecorded) {
    std::vector<Trigger> records;
    recordInto(records);
    EXPECT_TRUE(engine.recording());
    EXPECT_EQ(engine.status(), kRecordingInWindow);
    // The feeds below only mean something while the monitor is installed, so the test ends here if
    // it is not.
    ASSERT_TRUE(monitor.installed());

    EXPECT_EQ(monitor.feed(keyDown(KeyCode::f2)), Verdict::suppress);
    EXPECT_EQ(records, std::vector<Trigger>{key(KeyCode::f2)});
    EXPECT_FALSE(engine.recording());
    EXPECT_EQ(engine.status(), kIdleWithoutTap);

    // The release comes after the recording ended: still swallowed, then the monitor goes and the
    // same key can be recorded again.
    EXPECT_EQ(monitor.feed(keyDown(KeyCode::a)), Verdict::pass);
    EXPECT_EQ(monitor.feed(keyUp(KeyCode::f2)), Verdict::suppress);
    // The monitor is not taken away inside its own callback for the release but a little later, so
    // the test waits instead of checking at once.
    EXPECT_TRUE(waitFor([&] { return !monitor.installed(); }));
    recordInto(records);
    EXPECT_EQ(monitor.feed(keyDown(KeyCode::f2)), Verdict::suppress);
    EXPECT_EQ(records, (std::vector<Trigger>{key(KeyCode::f2), key(KeyCode::f2)}));
}

// A media key's release is owed like a key's: once it came, the monitor goes and the next recording
// of the same media key captures its first press.
TEST_F(EngineFixture, InWindowRecordingOfAMediaKeyTakesItsReleaseAndEnds) {
    std::vector<Trigger> records;
    // The second round is the real check. A monitor left over, or a release still owed from the
    // first round, would keep the same media key from being captured again.
    for (int recording = 1; recording <= 2; ++recording) {
        recordInto(records);
        EXPECT_EQ(monitor.feed(mediaDown(MediaKey::volumeUp)), Verdict::suppress) << recording;
        EXPECT_EQ(monitor.feed(mediaUp(MediaKey::volumeUp)), Verdict::suppress) << recording;
        EXPECT_TRUE(waitFor([&] { return !monitor.installed(); })) << recording;
    }
    EXPECT_EQ(records, (std::vector<Trigger>{media(MediaKey::volumeUp), media(MediaKey::volumeUp)}));
}

TEST_F(EngineFixture, InWindowRecorderLetsOtherEventsThrough) {
    std::vector<Trigger> records;
    recordInto(records);
    EXPECT_EQ(monitor.feed(event(5, 120)), Verdict::pass);
    // A release whose press was not captured belongs to the system. It neither ends the recording
    // nor counts as a trigger, since the modifier below is still recorded.
    EXPECT_EQ(monitor.feed(keyUp(KeyCode::f2)), Verdict::pass);
    EXPECT_EQ(monitor.feed(flagsChanged(KeyCode::rightCommand, rightCommandDown)), Verdict::pass);
    // A modifier alone is captured on release, because until then it could still become part of a
    // combination. The release is not withheld, only passed behind a neutral key.
    EXPECT_EQ(monitor.feed(flagsChanged(KeyCode::rightCommand, 0)), Verdict::passAfterNeutralTap);
    EXPECT_EQ(records, std::vector<Trigger>{modifierTap(KeyCode::rightCommand)});
}

TEST_F(EngineFixture, WithTapNoWindowMonitorIsInstalled) {
    startListening();
    std::vector<Trigger> records;
    recordInto(records);
    EXPECT_EQ(engine.status(), QStringLiteral("키 또는 조합키를 누르세요. 보조키는 혼자 눌렀다 놓으세요."));
    // The tap already delivers every key, so a second source would be needless.
    EXPECT_EQ(monitor.installCount, 0);
    EXPECT_EQ(tap.feed(keyDown(KeyCode::f3, Modifiers::command)), Verdict::suppress);
    EXPECT_EQ(records, std::vector<Trigger>{key(KeyCode::f3, Modifiers::command)});
    EXPECT_EQ(engine.status(), QStringLiteral("Listening · all keyboards"));
}

TEST_F(EngineFixture, ANewRecordingReplacesTheOneUnderWay) {
    std::vector<Trigger> first;
    std::vector<Trigger> second;
    recordInto(first);
    // The first receiver is dropped without a call; the next key goes to the second one alone.
    recordInto(second);
    monitor.feed(keyDown(KeyCode::a));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<Trigger>{key(KeyCode::a)});
    monitor.feed(keyUp(KeyCode::a));
    // Two recordings must not leave a monitor behind, so installs and removals have to balance
    // after the owed release of A came.
    EXPECT_TRUE(waitFor([&] { return monitor.installCount - monitor.removeCount == 0; }));
}

TEST_F(EngineFixture, ReceiverMayStartTheNextRecording) {
    std::vector<Trigger> records;
    // The receiver starts a recording while the engine is still delivering the capture. The engine
    // must therefore have closed the old recording before calling it, or it would end the new one
    // as well. A goes to this lambda and S to the receiver set by recordInto.
    engine.record([&](const Trigger& trigger) {
        records.push_back(trigger);
        recordInto(records);
    });
    monitor.feed(keyDown(KeyCode::a));
    EXPECT_TRUE(engine.recording());
    monitor.feed(keyDown(KeyCode::s));
    EXPECT_EQ(records, (std::vector<Trigger>{key(KeyCode::a), key(KeyCode::s)}));
    EXPECT_FALSE(engine.recording());
}

TEST_F(EngineFixture, LastCapturedIsClearedByRecordAndKeptByCancel) {
    int changes = 0;
    QObject::connect(&engine, &EventEngine::lastCapturedChanged, [&] { ++changes; });
    std::vector<Trigger> records;
    recordInto(records);
    monitor.feed(keyDown(KeyCode::a));
    ASSERT_EQ(engine.lastCaptured(), key(KeyCode::a));
    engine.cancelRecord();
    EXPECT_EQ(engine.lastCaptured(), key(KeyCode::a));
    recordInto(records);
    EXPECT_FALSE(engine.lastCaptured());
    // One change when A is captured and one when the next recording clears it. The first
    // recordInto finds nothing to clear and cancelRecord keeps the value, so neither signals.
    EXPECT_EQ(changes, 2);
}

TEST_F(EngineFixture, RecordingTimesOutQuietly) {
    engine.setRecordingTimeout(std::chrono::milliseconds(20));
    std::vector<Trigger> records;
    recordInto(records);
    ASSERT_TRUE(waitFor([&] { return !engine.recording(); }));
    EXPECT_TRUE(records.empty());
    // No key was captured, so no release is owed and the monitor need not outlive the recording.
    EXPECT_FALSE(monitor.installed());
    EXPECT_EQ(engine.status(), kIdleWithoutTap);
}

TEST_F(EngineFixture, TimeOutOfAnEndedRecordingDoesNothing) {
    startListening();
    engine.setRecordingTimeout(std::chrono::milliseconds(20));
    std::vector<Trigger> records;
    recordInto(records);
    // The capture normally ends the first recording before its 20 ms are over, so its time-out
    // falls into the second one.
    tap.feed(keyDown(KeyCode::a));
    tap.feed(keyUp(KeyCode::a));
    // A fresh recording with a long time-out must not be ended by the first one's timer.
    engine.setRecordingTimeout(std::chrono::seconds(30));
    recordInto(records);
    QElapsedTimer clock;
    clock.start();
    // Something that must not happen cannot be waited for, so the loop runs for a fixed 100 ms,
    // five times the first time-out.
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(engine.recording());
}

}  // namespace
}  // namespace corvantis::test
