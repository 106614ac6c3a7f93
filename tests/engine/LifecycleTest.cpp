// Starting and stopping the tap, and what the status line says about it.
#include "EngineFixture.h"

namespace corvantis::test {
namespace {

// Compared whole, so rewording the status, or the button caption quoted in it, needs the same
// change here.
const QString kGrant =
    QStringLiteral("Grant Accessibility and Input Monitoring, then press \"권한 다시 확인 · 매핑 시작\".");

TEST_F(EngineFixture, NewEngineIsStoppedAndInstallsNothing) {
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.status(), QStringLiteral("Engine stopped"));
    EXPECT_FALSE(engine.recording());
    EXPECT_FALSE(engine.monitoring());
    EXPECT_TRUE(engine.events().isEmpty());
    EXPECT_FALSE(engine.lastCaptured());
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(tap.installCount, 0);
}

TEST_F(EngineFixture, StartNeedsBothPermissions) {
    // The three ways of lacking a permission, tried on one engine, so a refused start must leave
    // nothing behind for the next. The first pair spells out its type because the bare braces
    // after it give nothing to deduce from.
    for (auto [accessibility, inputMonitoring] : {std::pair{false, true}, {true, false}, {false, false}}) {
        permissions.accessibilityGranted = accessibility;
        permissions.inputMonitoringGranted = inputMonitoring;
        engine.start();
        EXPECT_FALSE(engine.running());
        EXPECT_EQ(engine.status(), kGrant);
        EXPECT_EQ(tap.installCount, 0);
    }
    // Starting reads the permissions but asks for none; the sum is zero only if neither request
    // was made.
    EXPECT_EQ(permissions.accessibilityRequests + permissions.inputMonitoringRequests, 0);
}

TEST_F(EngineFixture, RefusedTapLeavesTheEngineStopped) {
    permissions.grantAll();
    tap.refuseInstall = true;
    engine.start();
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.status(), QStringLiteral("Event tap unavailable. Check permissions, or other remappers "
                                              "and programs that grab the keyboard."));
    EXPECT_FALSE(tap.installed());
}

TEST_F(EngineFixture, StartTwiceKeepsOneTap) {
    int runningSignals = 0;
    QObject::connect(&engine, &EventEngine::runningChanged, [&] { ++runningSignals; });
    startListening();
    engine.start();
    EXPECT_TRUE(engine.running());
    EXPECT_EQ(engine.status(), QStringLiteral("Listening · all keyboards"));
    // A second start takes the tap down and installs it again, so the difference of the counts is
    // checked, not each count.
    EXPECT_EQ(tap.installCount - tap.removeCount, 1);
    EXPECT_TRUE(tap.installed());
    EXPECT_EQ(runningSignals, 3);  // on, off inside the second start, on again
}

TEST_F(EngineFixture, StopRemovesTheTapEndsRecordingAndForgetsPendingKeyUps) {
    startListening();
    engine.setRules({makeRule("F1", key(KeyCode::f1))});
    // The swallowed press leaves its release owed, which is the state the stop has to drop.
    ASSERT_EQ(tap.feed(keyDown(KeyCode::f1)), Verdict::suppress);
    std::vector<Trigger> records;
    recordInto(records);

    engine.stop();
    EXPECT_FALSE(engine.running());
    EXPECT_FALSE(tap.installed());
    EXPECT_EQ(tap.removeCount, 1);
    EXPECT_FALSE(engine.recording());

    startListening();
    // Rules outlive a stop, but the press does not: with no press remembered, this release is
    // passed on.
    EXPECT_EQ(tap.feed(keyUp(KeyCode::f1)), Verdict::pass);
    EXPECT_TRUE(records.empty());
}

TEST_F(EngineFixture, StopForgetsModifierHolds) {
    startListening();
    engine.setRules({makeRule("Tap", rightOptionTap())});
    // Half a tap: the release below would complete it and run the action if the hold outlived the
    // stop.
    tap.feed(flagsChanged(KeyCode::rightOption, rightOptionDown));
    engine.stop();
    startListening();
    tap.feed(flagsChanged(KeyCode::rightOption, 0));
    EXPECT_TRUE(actions.empty());
}

TEST_F(EngineFixture, RulesPauseAndMonitorSurviveARestart) {
    startListening();
    engine.setRules({makeRule("F1", key(KeyCode::f1))});
    engine.setPaused(true);
    engine.setMonitoring(true);
    // Pausing does not silence the monitor, so this press leaves the one line counted after the
    // restart.
    tap.feed(keyDown(KeyCode::g));
    engine.stop();
    engine.start();
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(engine.rules().size(), 1u);
    EXPECT_TRUE(engine.monitoring());
    EXPECT_EQ(engine.events().size(), 1);
    engine.setPaused(false);
    EXPECT_EQ(tap.feed(keyDown(KeyCode::f1)), Verdict::suppress);
}

TEST(EventEngineLifetime, DestroyingAListeningEngineRemovesItsTap) {
    ensureApplication();
    FakeEventTap tap;
    FakeLocalEventMonitor monitor;
    FakePermissions permissions;
    permissions.grantAll();
    {
        // The inner block ends the engine while the fakes live on, so the tap can still be asked
        // what the destructor left installed.
        EventEngine engine(tap, monitor, permissions);
        engine.start();
        ASSERT_TRUE(tap.installed());
    }
    EXPECT_FALSE(tap.installed());
    EXPECT_EQ(tap.feed(keyDown(KeyCode::f1)), Verdict::pass);
}

TEST(EventEngineLifetime, DestroyingARecordingEngineRemovesTheInWindowMonitor) {
    ensureApplication();
    FakeEventTap tap;
    FakeLocalEventMonitor monitor;
    FakePermissions permissions;
    {
        EventEngine engine(tap, monitor, permissions);
        // The engine is never started here: recording alone installs the in-window monitor, so the
        // destructor must remove it without a stop.
        engine.record([](const Trigger&) {});
        ASSERT_TRUE(monitor.installed());
    }
    EXPECT_FALSE(monitor.installed());
}

}  // namespace
}  // namespace corvantis::test
