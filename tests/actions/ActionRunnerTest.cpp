/*
 * Drives ActionRunner against fakes and checks what it posts, which notices it sends and when it
 * refuses to run a rule again. Harness owns the fakes, the settings and a clock that moves only
 * when a test moves it. A rule goes in through run(), key events are read back from the event
 * poster and texts arrive through the notice callback. Shortcuts and media keys report before
 * run() returns, while volume and input source actions report later, so their tests wait in the Qt
 * event loop. The last two tests block a service on purpose to see how presses pile up behind it.
 */
#include "ActionRunner.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <QStringList>
#include <QTest>
#include <QTimer>
#include <mutex>
#include <optional>
#include <semaphore>
#include <vector>

#include "FakeAudioOutput.h"
#include "FakeEventPoster.h"
#include "FakeInputSourceService.h"
#include "FakePermissions.h"
#include "FakeStandardShortcuts.h"
#include "FakeToolRunner.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t command = 0x100000;

// What one posted event looked like: a key (type, code, flags) or a media key (data1).
struct Posted {
    std::uint32_t type;
    std::int64_t value;
    // Stays 0 for media keys, which are told apart by their data1 value alone.
    std::uint64_t flags = 0;

    friend bool operator==(const Posted&, const Posted&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Posted& p) {
        return out << "{type " << p.type << ", " << std::hex << p.value << ", flags " << p.flags << std::dec
                   << "}";
    }
};

Posted down(std::int64_t code, std::uint64_t flags) {
    return {KeyboardEvent::keyDown, code, flags};
}
Posted up(std::int64_t code, std::uint64_t flags) {
    return {KeyboardEvent::keyUp, code, flags};
}
Posted media(std::int64_t data1) {
    return {KeyboardEvent::systemDefined, data1};
}

// One runner with its surroundings faked. Permissions start granted and the ABC layout is current,
// so a test states only what differs from that.
struct Harness {
    Harness() {
        permissions.grantAll();
        inputs.available = {{"com.apple.keylayout.ABC", "ABC"},
                            {"com.apple.inputmethod.Korean.2SetKorean", "2-Set"}};
        inputs.currentId = "com.apple.keylayout.ABC";
        // Texts and kinds grow together, so the same index in both lists belongs to one notice.
        runner.notice = [this](const Notice& notice) {
            notices.append(notice.text);
            kinds.push_back(notice.kind);
        };
        // The repeat guard measures time through this clock: two runs without a change to now in
        // between happen at the same instant.
        runner.setClock([this] { return now; });
    }

    // Runs the rule and waits for its notice, which the worker-thread actions send later.
    void runAndSettle(Action action, std::optional<Trigger> output = std::nullopt) {
        // Counted before run(), because a shortcut sends its notice inside that call. Counted
        // afterwards, such a notice would be missed and the wait would last its full ten seconds.
        const auto before = notices.size();
        runner.run(rule(action, output), settings);
        // The caller checks the notice itself, and says what was expected when it did not come.
        static_cast<void>(QTest::qWaitFor([&] { return notices.size() > before; }, 10000));
    }

    // The name matters: failure notices start with it, which is where the "Rule: " in the expected
    // texts comes from. Two calls give rules with different ids, and the guard tests rely on that.
    Rule rule(Action action, std::optional<Trigger> output = std::nullopt) {
        Rule r;
        r.name = "Rule";
        r.action = action;
        r.output = output;
        return r;
    }

    // Brings both sorts of event into one comparable form: a media key keeps its data1, any other
    // event its key code and flags.
    std::vector<Posted> posted() const {
        std::vector<Posted> out;
        for (const auto& e : poster.posted) {
            out.push_back(e.type == KeyboardEvent::systemDefined ? media(e.data1)
                                                                 : Posted{e.type, e.keycode, e.flags});
        }
        return out;
    }

    // The fakes stand before the runner that is built on them, so they are constructed first and
    // destroyed after it.
    FakeEventPoster poster;
    FakePermissions permissions;
    FakeStandardShortcuts shortcuts;
    FakeAudioOutput audio;
    FakeInputSourceService inputs;
    FakeToolRunner tools;
    ActionRunner runner{{poster, permissions, shortcuts, audio, inputs, tools}};
    Settings settings;
    ActionRunner::TimePoint now{1h};
    QStringList notices;
    std::vector<Notice::Kind> kinds;
};

// One action under one permission state, with the exact events and the single notice it must lead
// to. The output is the recorded target, which matters to Action::shortcut.
struct Row {
    Action::Case action;
    std::optional<Trigger> output;
    bool accessibility;
    std::vector<Posted> posted;
    QString notice;
};

TEST(ActionRunnerTest, CarriesOutEachActionAndReportsIt) {
    const Trigger customKey{Trigger::Kind::key, 122, command};
    const Trigger mediaOutput{Trigger::Kind::media, 16, 0};
    const Trigger modifierOutput{Trigger::Kind::modifier, 61, 0};
    const QString noShortcuts =
        QStringLiteral("Rule: Accessibility permission is required to send shortcuts.");
    // The order of the checks shows in the denied rows: a shortcut without a usable target asks
    // for one even when Accessibility is missing too, so the target is looked at first. Mute and
    // the input toggle succeed without that permission. The volume rows start from 50% and move
    // one point, giving 51% and 49%.
    const std::vector<Row> rows{
        {Action::copy, {}, true, {down(8, command), up(8, command)}, "Copy"},
        {Action::paste, {}, true, {down(9, command), up(9, command)}, "Paste"},
        {Action::cut, {}, true, {down(7, command), up(7, command)}, "Cut"},
        {Action::undo, {}, true, {down(6, command), up(6, command)}, "Undo"},
        {Action::redo, {}, true, {down(6, 0x120000), up(6, 0x120000)}, "Redo"},
        {Action::selectAll, {}, true, {down(0, command), up(0, command)}, "Select all"},
        {Action::spotlight, {}, true, {down(49, command), up(49, command)}, "Spotlight"},
        {Action::missionControl,
         {},
         true,
         {down(126, 0x40000), up(126, 0x40000)},
         "Mission Control (system shortcut)"},
        {Action::showDesktop, {}, true, {down(103, 0), up(103, 0)}, "Show desktop (F11 shortcut)"},
        {Action::playPause, {}, true, {media(0x100A00), media(0x100B00)}, "Play / pause"},
        {Action::nextTrack, {}, true, {media(0x110A00), media(0x110B00)}, "Next track"},
        {Action::previousTrack, {}, true, {media(0x120A00), media(0x120B00)}, "Previous track"},
        {Action::shortcut,
         customKey,
         true,
         {down(122, command), up(122, command)},
         "Custom keyboard shortcut"},
        {Action::shortcut, {}, true, {}, "Rule: Record a target shortcut first."},
        {Action::shortcut, mediaOutput, true, {}, "Rule: Record a target shortcut first."},
        {Action::shortcut, modifierOutput, true, {}, "Rule: Record a target shortcut first."},
        {Action::mute, {}, true, {}, "Mute toggled"},
        {Action::volumeUp, {}, true, {}, "Volume 51%"},
        {Action::volumeDown, {}, true, {}, "Volume 49%"},
        {Action::inputToggle, {}, true, {}, "Input source switched"},
        {Action::copy, {}, false, {}, noShortcuts},
        {Action::showDesktop, {}, false, {}, noShortcuts},
        {Action::shortcut, customKey, false, {}, noShortcuts},
        {Action::shortcut, {}, false, {}, "Rule: Record a target shortcut first."},
        {Action::playPause, {}, false, {}, "Rule: Grant Accessibility to send media keys."},
        {Action::mute, {}, false, {}, "Mute toggled"},
        {Action::inputToggle, {}, false, {}, "Input source switched"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(Action(row.action).rawValue()) +
                     (row.accessibility ? " granted" : " denied"));
        // A fresh harness for each row, so that no event, notice or changed volume carries over
        // from the row before.
        Harness h;
        h.permissions.accessibilityGranted = row.accessibility;
        h.runAndSettle(row.action, row.output);
        EXPECT_EQ(h.posted(), row.posted);
        // Comparing the whole list also catches a second notice for the same run.
        EXPECT_EQ(h.notices, QStringList{row.notice});
        // What went wrong is told apart from what was done, whichever thread it came from.
        const bool failed = row.notice.startsWith(QStringLiteral("Rule: "));
        EXPECT_EQ(h.kinds, std::vector{failed ? Notice::Kind::failure : Notice::Kind::info});
    }
}

// Follows the actions past their notices, down to the values that the audio and input source fakes
// received.
TEST(ActionRunnerTest, StepActionsAndTogglesReachTheirComponents) {
    Harness h;
    h.audio.elements[0].value = 0.5f;
    h.runAndSettle(Action::mute);
    EXPECT_EQ(h.audio.muteState, 1u);
    h.runAndSettle(Action::inputToggle);
    // ABC was current, so the toggle goes to the other source.
    EXPECT_EQ(h.inputs.selections, std::vector<std::string>{"com.apple.inputmethod.Korean.2SetKorean"});

    h.settings.volumeStep = 2.5;
    h.runAndSettle(Action::volumeDown);
    // The earlier mute must not have written a volume. The assertion also guards the indexing
    // below.
    ASSERT_EQ(h.audio.writes.size(), 1u);
    // The step is in percentage points: 0.5 less 2.5 points is 0.475. That value is written
    // unrounded, and only the notice rounds 47.5 to 48.
    EXPECT_FLOAT_EQ(h.audio.writes[0].second, 0.475f);
    EXPECT_EQ(h.notices.last(), "Volume 48%");
}

TEST(ActionRunnerTest, TenFineStepsFromThirtyPercentEndAtForty) {
    Harness h;
    h.audio.elements[0].value = 0.30f;
    for (int press = 0; press < 10; ++press) {
        // Waits for each notice, so presses are carried out one at a time and never merged. The
        // clock stands still throughout, which works because volume steps are exempt from the
        // repeat guard.
        h.runAndSettle(Action::volumeUp);
    }
    EXPECT_NEAR(*h.audio.elements[0].value, 0.40f, 1e-5);
    EXPECT_EQ(h.notices.size(), 10);
    EXPECT_EQ(h.notices.last(), "Volume 40%");
}

// The key down is posted before the key up is known to work, and it is not taken back. The run
// still counts as failed and says so.
TEST(ActionRunnerTest, KeyDownThatWentOutStaysWhenTheKeyUpCannotBeMade) {
    Harness h;
    h.poster.accepts = [](const KeyboardEvent& e) { return e.type != KeyboardEvent::keyUp; };
    h.runner.run(h.rule(Action::paste), h.settings);
    EXPECT_EQ(h.posted(), std::vector<Posted>{down(9, command)});
    EXPECT_EQ(h.notices, QStringList{"Rule: Unable to create shortcut event."});
}

// Unlike a shortcut, a media key that cannot be made is passed over silently and the usual success
// text is sent.
TEST(ActionRunnerTest, MediaKeysThePlatformCannotBuildStillCountAsDone) {
    Harness h;
    h.poster.accepts = [](const KeyboardEvent& e) { return e.type != KeyboardEvent::systemDefined; };
    h.runner.run(h.rule(Action::nextTrack), h.settings);
    EXPECT_TRUE(h.posted().empty());
    EXPECT_EQ(h.notices, QStringList{"Next track"});
}

TEST(ActionRunnerTest, UsesThePlatformsOwnChords) {
    Harness h;
    // Replaces the chord for copy, which is otherwise key 8 with command, so a runner with
    // built-in chords would post the wrong key here.
    h.shortcuts.chords[Action::copy] = {54, 0x40000};
    h.runner.run(h.rule(Action::copy), h.settings);
    EXPECT_EQ(h.posted(), (std::vector<Posted>{down(54, 0x40000), up(54, 0x40000)}));
}

// The harness never sets the runner's display. The run is silent, yet it stamps the rule, so the
// stamp does not depend on the action having had an effect.
TEST(ActionRunnerTest, BrightnessWithoutAControllerDoesNothing) {
    Harness h;
    h.runner.run(h.rule(Action::brightnessUp), h.settings);
    EXPECT_TRUE(h.notices.isEmpty());
    EXPECT_EQ(h.runner.lastAction().size(), 1u);
}

// Each entry: seconds after the first arrival; the result lists the arrivals that ran.
std::vector<double> arrivalsThatRun(Harness& h, const Rule& rule, const std::vector<double>& arrivals) {
    // Arrivals count from the present clock, so a second call on the same harness carries on from
    // where the first one stopped.
    const auto start = h.now;
    std::vector<double> ran;
    for (double at : arrivals) {
        h.now = start + std::chrono::duration_cast<ActionRunner::TimePoint::duration>(
                            std::chrono::duration<double>(at));
        // The clock has to be set before this call, since run() reads it. It is left at the last
        // arrival when the function returns, and callers build on that.
        h.runner.run(rule, h.settings);
        // A run, even a failing one, stamps the rule; a throttled arrival leaves the older stamp.
        if (h.runner.lastAction().at(rule.id) == h.now) {
            ran.push_back(at);
        }
    }
    return ran;
}

// The guard counts from the last run, not from the last arrival. With arrivals at 0, 0.2 and 0.3,
// the one at 0.2 is dropped and leaves the stamp at 0, so 0.3 is far enough away and runs. A gap
// of exactly 0.25 is already long enough.
TEST(ActionRunnerTest, RepeatGuardSkipsOneShotActionsWithinAQuarterSecond) {
    struct Case {
        const char* name;
        std::vector<double> arrivals;
        std::vector<double> ran;
    };
    const std::vector<Case> cases{
        {"bounce", {0, 0.1}, {0}},
        {"throttled arrival keeps the guard's time", {0, 0.2, 0.3}, {0, 0.3}},
        {"exactly a quarter second", {0, 0.25}, {0, 0.25}},
        {"just under", {0, 0.249}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const Rule paste = h.rule(Action::paste);
        EXPECT_EQ(arrivalsThatRun(h, paste, c.arrivals), c.ran);
    }
}

TEST(ActionRunnerTest, RepeatGuardIsPerRuleAndSparesStepActions) {
    Harness h;
    const Rule copy = h.rule(Action::copy);
    const Rule paste = h.rule(Action::paste);
    EXPECT_EQ(arrivalsThatRun(h, copy, {0}).size(), 1u);
    // Well inside the quarter second after the copy, so the paste can run only if each rule has
    // its own stamp.
    h.now += 100ms;
    EXPECT_EQ(arrivalsThatRun(h, paste, {0}).size(), 1u);

    const Rule louder = h.rule(Action::volumeUp);
    std::vector<double> presses;
    for (int i = 0; i < 20; ++i) {
        // Presses 50 ms apart, as from a held key. A one-shot action would lose most of them.
        presses.push_back(i * 0.05);
    }
    EXPECT_EQ(arrivalsThatRun(h, louder, presses).size(), 20u);
}

// A refused shortcut is guarded like a successful one, so a bouncing key does not repeat the
// failure notice: 0.1 is dropped, and 0.3 runs and fails again.
TEST(ActionRunnerTest, FailedRunStillArmsTheGuard) {
    Harness h;
    h.permissions.accessibilityGranted = false;
    const Rule copy = h.rule(Action::copy);
    EXPECT_EQ(arrivalsThatRun(h, copy, {0, 0.1, 0.3}), (std::vector<double>{0, 0.3}));
    EXPECT_EQ(h.runner.lastAction().at(copy.id), h.now);
}

// A desktop without an overview must not read "Mission Control" as if it had run.
TEST(ActionRunnerTest, ASystemActionTheDesktopLacksFailsWithTheReason) {
    Harness h;
    // Takes the chord away and gives a reason in its place. The runner must send that reason
    // behind the rule's name and post nothing.
    h.shortcuts.chords.erase(Action::missionControl);
    h.shortcuts.missing[Action::missionControl] =
        "This desktop (sway) has no window overview shortcut to send.";
    h.runner.run(h.rule(Action::missionControl), h.settings);
    EXPECT_EQ(h.notices, QStringList{"Rule: This desktop (sway) has no window overview shortcut to send."});
    EXPECT_TRUE(h.poster.posted.empty());
}

// A sound server that answers nothing until the test lets it (each answer once).
class StalledAudio : public FakeAudioOutput {
  public:
    std::optional<DeviceId> defaultDevice() override {
        // Signalled before blocking, so a test can wait until the runner has really reached the
        // server.
        asked.release();
        // Bounded, so that a runner that waited on the main thread ends this test instead of hanging it.
        if (!answer.try_acquire_for(60s)) {
            return std::nullopt;
        }
        return FakeAudioOutput::defaultDevice();
    }

    std::counting_semaphore<1000> asked{0};
    // Permits for defaultDevice(), one used up by each call. Releasing 1000 fills it to its
    // maximum, enough for whatever calls the test still causes.
    std::counting_semaphore<1000> answer{0};
};

// Held volume keys against a stalled server: every press returns at once, other actions keep working,
// and the presses that piled up are carried out as one step once the server answers again.
TEST(ActionRunnerTest, AStalledSoundServerNeverHoldsTheMainThread) {
    Harness h;
    StalledAudio audio;
    // A second runner, because the harness's own is tied to the plain audio fake. It is declared
    // after audio and so is destroyed before it.
    ActionRunner runner{{h.poster, h.permissions, h.shortcuts, audio, h.inputs, h.tools}};
    QStringList notices;
    runner.notice = [&](const Notice& notice) { notices.append(notice.text); };
    Rule louder = h.rule(Action::volumeUp);
    for (int press = 0; press < 30; ++press) {
        runner.run(louder, h.settings);
    }
    // From here on the first step is known to be stuck in the server, so what follows is tested
    // against a real stall.
    ASSERT_TRUE(audio.asked.try_acquire_for(60s)) << "the first step never reached the server";
    runner.run(h.rule(Action::copy), h.settings);
    EXPECT_EQ(notices, QStringList{"Copy"}) << "a shortcut runs while the server is stalled";
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 10000)) << "the event loop keeps turning";

    audio.answer.release(1000);
    // Four notices: the copy, then one for each of the three volume steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 4; }, 10000))
        << notices.join(" | ").toStdString();
    // No press is lost: 50 + 1 + 1 + 28 gives 80.
    EXPECT_EQ(notices.last(), "Volume 80%");
    EXPECT_EQ(audio.writes.size(), 3U) << "one step, one waiting, and the 28 merged presses";
    // Leaves time for a surplus notice to turn up before the count is checked again.
    QTest::qWait(50);
    EXPECT_EQ(notices.size(), 4);
}

// Presses merged behind a stalled server are each what they would have been alone: volume steps
// stopped at full volume one by one, a toggle with the settings of the moment it was pressed.
TEST(ActionRunnerTest, PressesMergedBehindAStalledServerAreCarriedOutAsPressed) {
    Harness h;
    StalledAudio audio;
    // Half a point below full volume, so the first step up already hits the limit.
    audio.elements = {{0, FakeAudioOutput::Element{true, true, 0.995f, true}}};
    ActionRunner runner{{h.poster, h.permissions, h.shortcuts, audio, h.inputs, h.tools}};
    QStringList notices;
    runner.notice = [&](const Notice& notice) { notices.append(notice.text); };
    for (Action action : {Action::volumeUp, Action::volumeUp, Action::volumeUp, Action::volumeDown}) {
        runner.run(h.rule(action), h.settings);
    }
    ASSERT_TRUE(audio.asked.try_acquire_for(60s));
    audio.answer.release(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 3; }, 10000))
        << notices.join(" | ").toStdString();
    // The first two steps end at 100%. The merged pair goes up, stays at 100%, then goes down to
    // 99%. Adding the pair up beforehand would give no change and leave 100%.
    EXPECT_EQ(notices.last(), "Volume 99%");
    ASSERT_FALSE(audio.writes.empty());
    EXPECT_NEAR(audio.writes.back().second, 0.99f, 1e-6);

    // The toggles: one runs, one waits on the service, the third is merged and pressed after the
    // Korean source was changed in Settings.
    std::unique_lock gate(h.inputs.listingGate);
    // The toggles cannot finish while the gate is held, which keeps all three presses pending
    // until the unlock.
    h.inputs.available.push_back({"fcitx5:hangul", "Hangul"});
    notices.clear();
    runner.run(h.rule(Action::inputToggle), h.settings);
    runner.run(h.rule(Action::inputToggle), h.settings);
    Settings changed = h.settings;
    // Only the third press carries this setting. The earlier two must still use the settings they
    // were given.
    changed.koreanSource = "fcitx5:hangul";
    runner.run(h.rule(Action::inputToggle), changed);
    gate.unlock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 3; }, 10000))
        << notices.join(" | ").toStdString();
    // The current source starts as ABC: to Korean, back to ABC, then to Korean again, this time
    // the newly chosen one.
    EXPECT_EQ(h.inputs.selections, (std::vector<std::string>{"com.apple.inputmethod.Korean.2SetKorean",
                                                             "com.apple.keylayout.ABC", "fcitx5:hangul"}));
}

}  // namespace
}  // namespace corvantis
