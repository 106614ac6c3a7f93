/*
 * Drives a complete AppModel on fake platform services and checks how changes travel: store edits
 * to the engine, key events from the tap through a queued run to the audio output, and platform
 * state to the model by callback or refresh. The fixture keeps pointers to the fakes before the
 * model takes them over, so tests can set the platform's state and read the effects. A run queued
 * by a key event waits for the event loop; several tests use that gap to change settings or
 * destroy the model first.
 */
#include "AppModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "AppTestSupport.h"
#include "FakeApplicationFocus.h"
#include "FakeAudioOutput.h"
#include "FakeEventTap.h"
#include "FakeInstalledApplications.h"
#include "FakeLoginItemService.h"
#include "FakePermissions.h"
#include "FakePlatform.h"
#include "FakeToolRunner.h"
#include "FakeWorkspace.h"

namespace corvantis {
namespace {

KeyboardEvent keyDown(std::int64_t keycode, std::uint64_t flags = 0) {
    KeyboardEvent event;
    event.type = KeyboardEvent::keyDown;
    event.keycode = keycode;
    event.flags = flags;
    return event;
}

class AppModelTest : public ::testing::Test {
  protected:
    // The application object comes first because the model has a timer and queues calls. The casts
    // are unchecked and rely on makeFakePlatform supplying exactly these fakes. The bundle is
    // moved into the model at the end, so the pointers must be taken before that; no test uses
    // them after resetting the model.
    AppModelTest() {
        apptest::ensureApplication();
        auto bundle = makeFakePlatform();
        tap = static_cast<FakeEventTap*>(bundle->tap.get());
        permissions = static_cast<FakePermissions*>(bundle->permissions.get());
        audio = static_cast<FakeAudioOutput*>(bundle->audio.get());
        tools = static_cast<FakeToolRunner*>(bundle->tools.get());
        loginItems = static_cast<FakeLoginItemService*>(bundle->loginItems.get());
        workspace = static_cast<FakeWorkspace*>(bundle->workspace.get());
        model = std::make_unique<AppModel>(std::move(bundle));
    }

    // An enabled rule on F5 in the selected profile.
    Rule addRule(Action action) {
        Rule rule;
        rule.name = "F5 rule";
        rule.enabled = true;
        rule.trigger = Trigger(Trigger::Kind::key, 96, 0);
        rule.action = action;
        model->store().modify([&](Configuration& c) { c.profiles[0].rules.push_back(rule); });
        return rule;
    }

    // Declared first, so the folders are redirected before the model is made and deleted only
    // after it is gone.
    apptest::ScratchHome home;
    FakeEventTap* tap = nullptr;
    FakePermissions* permissions = nullptr;
    FakeAudioOutput* audio = nullptr;
    FakeToolRunner* tools = nullptr;
    FakeLoginItemService* loginItems = nullptr;
    FakeWorkspace* workspace = nullptr;
    std::unique_ptr<AppModel> model;
};

TEST_F(AppModelTest, RulesAndPauseReachTheEngineAsTheStoreChanges) {
    const Rule rule = addRule(Action::volumeUp);
    // Neither start nor refresh has been called: the store's change alone brings the rule to the
    // engine.
    EXPECT_EQ(model->engine().rules(), std::vector<Rule>{rule});
    EXPECT_FALSE(model->engine().paused());

    model->store().setPaused(true);
    EXPECT_TRUE(model->engine().paused());
    model->store().setPaused(false);
    EXPECT_FALSE(model->engine().paused());
}

TEST_F(AppModelTest, TheRefreshTimerRunsOnlyWhileTheWindowIsShown) {
    EXPECT_EQ(model->refreshTimer().interval(), 2000);
    EXPECT_FALSE(model->refreshTimer().isActive()) << "hidden, nothing may wake the program";
    model->setWindowShown(true);
    EXPECT_TRUE(model->refreshTimer().isActive());
    model->setWindowShown(false);
    EXPECT_FALSE(model->refreshTimer().isActive());
}

TEST_F(AppModelTest, APermissionChangeReportedByThePlatformShowsWithoutARefresh) {
    QSignalSpy changes(model.get(), &AppModel::permissionsChanged);
    // Stops the test if nothing is installed, since the next steps call it as the platform would.
    ASSERT_TRUE(permissions->changed) << "the model watches the permissions";
    permissions->inputMonitoringGranted = true;
    permissions->changed();
    EXPECT_TRUE(model->inputMonitoring());
    EXPECT_EQ(changes.count(), 1);

    // A copy, because the fake that holds the original goes with the model. Calling it afterwards
    // shows that the callback itself copes with the model being gone.
    const auto lateNews = permissions->changed;
    model.reset();
    lateNews();  // the model is gone: nothing happens
}

TEST_F(AppModelTest, AQueuedRuleRunsWithTheSettingsOfTheMomentItRuns) {
    permissions->grantAll();
    addRule(Action::volumeUp);
    model->start();
    ASSERT_TRUE(model->engine().running());

    // The key is swallowed at once although its action has yet to run.
    EXPECT_EQ(tap->feed(keyDown(96)), Verdict::suppress);
    EXPECT_TRUE(audio->writes.empty()) << "the tap's callback only queues the run";
    // Changed between the press and the run. The result of 60% is the fake's 50% plus the new step
    // of 10, so the step in force at the press was not used.
    model->store().modify([](Configuration& c) { c.settings.volumeStep = 10; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->store().notice() == "Volume 60%"; }, 10000));
    ASSERT_EQ(audio->writes.size(), 1u);
    EXPECT_NEAR(audio->writes[0].second, 0.6f, 1e-4);
}

TEST_F(AppModelTest, AQueuedRuleIsDroppedOnceTheModelIsGone) {
    permissions->grantAll();
    addRule(Action::mute);
    model->start();

    EXPECT_EQ(tap->feed(keyDown(96)), Verdict::suppress);
    // The run is still queued here. Turning the event loop afterwards would deliver it to a
    // destroyed model if it were not dropped; the test passes by getting through that.
    model.reset();
    QCoreApplication::processEvents();
}

TEST_F(AppModelTest, StartScansOnlyWhenAMonitorIsChosenAndNoneIsKnown) {
    model->displays().setHelperPath(QStringLiteral("/bin/true"));
    tools->setAnswer([](const std::string&, const std::vector<std::string>& args) {
        ToolResult result;
        result.launched = true;
        result.exitCode = 0;
        // The list holds one monitor whose id in parentheses matches the one chosen below. The
        // third argument is looked at only when the second is not "list", so a list call may be
        // shorter.
        result.output = args[1] == "list" ? "[1] Studio (ABC)" : args[2] == "max" ? "100" : "40";
        return result;
    });

    // No monitor is chosen yet, so starting must not run the tool at all.
    model->start();
    EXPECT_FALSE(model->displays().busy());
    EXPECT_TRUE(tools->calls().empty());

    model->store().modify([](Configuration& c) { c.settings.displayID = "ABC"; });
    model->start();
    EXPECT_TRUE(model->displays().busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->displays().busy(); }, 5000));
    ASSERT_EQ(model->displays().displays().size(), 1);
    const auto runs = tools->calls().size();

    // The monitor is known from the scan before, so another start adds no tool runs to the count
    // just taken.
    model->start();
    EXPECT_FALSE(model->displays().busy());
    EXPECT_EQ(tools->calls().size(), runs);
}

TEST_F(AppModelTest, TheEmergencyPauseSetsTheStoresSwitch) {
    permissions->grantAll();
    addRule(Action::volumeUp);
    model->start();

    // The store holds only the F5 rule, so the engine recognises this combination by itself.
    tap->feed(keyDown(53, 0x160000));
    EXPECT_TRUE(model->store().paused());
    // The refresh must not bring back the unpaused state.
    model->refresh();
    EXPECT_TRUE(model->engine().paused());

    // While paused the key goes on to other programs. Events are processed before the check so
    // that a wrongly queued run would show up in the writes.
    EXPECT_EQ(tap->feed(keyDown(96)), Verdict::pass);
    QCoreApplication::processEvents();
    EXPECT_TRUE(audio->writes.empty());
}

TEST_F(AppModelTest, PermissionsAndTheLoginItemFollowThePlatformWithinOneRefresh) {
    QSignalSpy changes(model.get(), &AppModel::permissionsChanged);
    permissions->accessibilityGranted = true;
    permissions->secureInputOn = true;
    loginItems->current = LoginItemStatus::enabled;
    // Setting the fake's fields reports nothing by itself, so the model shows the old state until
    // it refreshes.
    EXPECT_FALSE(model->accessibility());

    model->refresh();

    EXPECT_TRUE(model->accessibility());
    EXPECT_FALSE(model->inputMonitoring());
    EXPECT_FALSE(model->screenRecording());
    EXPECT_TRUE(model->secureInput());
    EXPECT_EQ(model->login().status(), LoginItemStatus::enabled);
    // Accessibility and secure input both changed, yet one refresh sends one signal.
    EXPECT_EQ(changes.count(), 1);

    permissions->accessibilityGranted = false;
    model->refresh();
    EXPECT_FALSE(model->accessibility());
    EXPECT_EQ(changes.count(), 2);
}

// The focused window reaches the rules by the id its desktop entry gives it, as the picker stores it;
// a focus the desktop no longer follows is no focus.
TEST_F(AppModelTest, TheFocusedWindowReachesTheRulesByItsDesktopEntry) {
    auto& focus = static_cast<FakeApplicationFocus&>(model->focus());
    auto& installed = static_cast<FakeInstalledApplications&>(*model->platform().applications);
    installed.list = {{"org.example.Editor", "Editor", "", "editor-window"}};
    Rule rule = addRule(Action::mute);
    rule.applications = {"org.example.Editor"};
    // The rule was stored before it had an application, so the edited copy has to go back to the
    // store.
    model->store().update(rule);
    permissions->grantAll();
    model->start();
    QSignalSpy changes(model.get(), &AppModel::focusChanged);

    model->followFocus();
    model->followFocus();
    // The second call changes nothing: following starts once and the application list is loaded
    // once.
    EXPECT_EQ(focus.startCount, 1);
    EXPECT_EQ(installed.loadCount, 1);
    // The spelling differs from the entry's "editor-window" in case only and must still match. The
    // entry's id is then listed ahead of the window's own names, which is what the rule is
    // compared with.
    focus.focus({"Editor-Window", "editor"});
    EXPECT_EQ(model->engine().focusedApplication(),
              (std::vector<std::string>{"org.example.Editor", "Editor-Window", "editor"}));
    EXPECT_EQ(tap->feed(keyDown(96)), Verdict::suppress);
    KeyboardEvent release = keyDown(96);
    release.type = KeyboardEvent::keyUp;
    // The release of a swallowed press is swallowed as well, so no program sees a release without
    // its press. It also ends the press, making the later key down a new one.
    EXPECT_EQ(tap->feed(release), Verdict::suppress);
    focus.setState(ApplicationFocus::State::unsupported);
    EXPECT_TRUE(model->engine().focusedApplication().empty());
    EXPECT_EQ(tap->feed(keyDown(96)), Verdict::pass);
    // At least one signal for gaining the focus and one for losing it; more are allowed.
    EXPECT_GE(changes.count(), 2);
}

TEST_F(AppModelTest, PrivacySettingsOpenOrTheStepsAreAskedFor) {
    QSignalSpy help(model.get(), &AppModel::privacyHelpRequested);

    model->openPrivacy(QStringLiteral("Privacy_ListenEvent"));
    EXPECT_EQ(help.count(), 0);

    workspace->hasPrivacyPanes = false;
    model->openPrivacy(QStringLiteral("Privacy_Accessibility"));
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toString(), "Privacy_Accessibility");
    // Both requests went to the workspace, so the steps are asked for only after trying to open
    // the pane has failed.
    EXPECT_EQ(workspace->privacyPanes,
              (std::vector<std::string>{"Privacy_ListenEvent", "Privacy_Accessibility"}));
}

}  // namespace
}  // namespace corvantis
