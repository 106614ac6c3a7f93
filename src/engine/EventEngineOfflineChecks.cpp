// The engine's part of the offline checks: synthetic events fed straight into the handler of a
// fresh engine that has no tap, no in-window monitor and no permission.
#include <QCoreApplication>
#include <optional>
#include <utility>

#include "EventEngine.h"
#include "KeyEvents.h"
#include "KeyVocabulary.h"

namespace corvantis {
namespace {

// Stand-ins that keep the checks away from every device and every window.
class DetachedTap final : public EventTap {
  public:
    // Reporting failure leaves the engine without a global tap, so the events here arrive only
    // through receive() or the monitor's deliver().
    bool install(Handler, Settled) override { return false; }
    void enable() override {}
    void remove() override {}
};

// The in-window monitor without a window: it keeps what the engine installs, and the checks hand it
// the key events a window of the program would get.
class WindowlessMonitor final : public LocalEventMonitor {
  public:
    void install(Handler handler) override { handler_ = std::move(handler); }
    void remove() override { handler_ = nullptr; }

    bool installed() const { return handler_ != nullptr; }
    // The verdict of the installed handler; nothing when none is installed.
    std::optional<Verdict> deliver(const KeyboardEvent& event) const {
        // An empty result equals neither verdict, so comparing it with Verdict::suppress is false
        // and a missing handler fails the check instead of being called.
        if (!handler_)
            return std::nullopt;
        return handler_(event);
    }

  private:
    Handler handler_;
};

class NoPermissions final : public Permissions {
  public:
    bool accessibility() const override { return false; }
    bool inputMonitoring() const override { return false; }
    bool screenRecording() const override { return false; }
    bool secureInput() const override { return false; }
    void requestAccessibility() override {}
    void requestInputMonitoring() override {}
    void requestScreenRecording() override {}
};

using KeyEvents::flagsChanged;
using KeyEvents::keyDown;
using KeyEvents::keyUp;

// Right-side modifiers with their device bit, as the tap reports them held.
constexpr std::uint64_t rightOptionDown = Modifiers::option | DeviceBit::rightOption;
constexpr std::uint64_t rightCommandDown = Modifiers::command | DeviceBit::rightCommand;
// The left key shares the Command flag with its right twin; the keycode and the device bit tell
// the two apart.
constexpr std::uint64_t leftCommandDown = Modifiers::command | DeviceBit::leftCommand;
constexpr std::uint64_t rightControlDown = Modifiers::control | DeviceBit::rightControl;
constexpr std::uint64_t rightShiftDown = Modifiers::shift | DeviceBit::rightShift;

}  // namespace

// Runs the checks in sequence on one engine and returns how many passed. The steps depend on each
// other: rules, pause state, owed key-ups and the running total in `actions` carry over, so a step
// added or moved in the middle shifts the totals expected after it.
std::int64_t EventEngine::offlineChecks(const CheckStep& check) {
    DetachedTap tap;
    WindowlessMonitor monitor;
    NoPermissions permissions;
    EventEngine engine(tap, monitor, permissions);

    std::int64_t passed = 0;
    auto report = [&](bool condition, std::string_view name) {
        check(condition, name);
        if (condition)
            ++passed;
    };

    int actions = 0;
    engine.onAction = [&actions](const Rule&) { ++actions; };
    Rule rule;
    rule.trigger = Trigger(Trigger::Kind::key, KeyCode::f1, 0);
    rule.enabled = true;
    rule.action = Action::inputToggle;
    engine.setRules({rule});

    std::optional<Trigger> slot;
    // The slot is emptied once the new recording has begun, so a trigger left from an earlier one
    // cannot satisfy the next check.
    auto record = [&] {
        engine.record([&slot](const Trigger& trigger) { slot = trigger; });
        slot.reset();
    };
    // Only the trigger changes; the rule keeps whatever action and enabled state it has at the
    // time of the call.
    auto useTrigger = [&](Trigger trigger) {
        rule.trigger = trigger;
        engine.setRules({rule});
    };
    // Verdict::passAfterNeutralTap counts as not suppressed here.
    auto suppressed = [&](const KeyboardEvent& event) { return engine.receive(event) == Verdict::suppress; };

    report(suppressed(keyDown(KeyCode::f1)) && actions == 1, "matched keydown suppressed and routed");

    engine.setPaused(true);
    // The key-up has to come before the next key-down: while it is owed, the router takes another
    // F1 press for a repeat and swallows it even when paused.
    report(suppressed(keyUp(KeyCode::f1)), "consumed keyup stays suppressed after pause");
    report(!suppressed(keyDown(KeyCode::f1)) && actions == 1, "paused engine passes keys");

    engine.setPaused(false);
    KeyboardEvent injected = keyDown(KeyCode::f1);
    injected.userData = injectionMarker;
    // The marker is looked at before any rule, so the F1 rule that would match leaves the total at
    // 1.
    report(!suppressed(injected) && actions == 1, "injected events bypass remapping");

    engine.setRunning(true);
    record();
    engine.receive(keyDown(KeyCode::f3, Modifiers::command));
    report(slot == Trigger(Trigger::Kind::key, KeyCode::f3, Modifiers::command),
           "recorder captures F key with modifiers");
    // The recording ended on the key-down, yet the release is still owed. It carries no Command
    // flag and matches all the same, because KeyToken leaves the modifiers out.
    report(suppressed(keyUp(KeyCode::f3)), "recorder consumes matching keyup");

    record();
    engine.receive(keyDown(KeyCode::escape));
    report(!engine.recording() && !slot, "Escape cancels recording");

    useTrigger(Trigger(Trigger::Kind::rightOption, KeyCode::rightOption, 0));
    // The press only starts a hold. The release arrives without the device bit and, with nothing
    // in between, counts as a tap, taking the total from 1 to 2.
    engine.receive(flagsChanged(KeyCode::rightOption, rightOptionDown));
    engine.receive(flagsChanged(KeyCode::rightOption, 0));
    report(actions == 2, "right Option tap routes action on release");

    engine.receive(flagsChanged(KeyCode::rightOption, rightOptionDown));
    // This key-down turns the Option hold into a chord, so the release that follows fires nothing.
    engine.receive(keyDown(KeyCode::a, rightOptionDown));
    engine.receive(flagsChanged(KeyCode::rightOption, 0));
    report(actions == 2, "right Option chord does not toggle input");

    record();
    engine.receive(flagsChanged(KeyCode::rightCommand, rightCommandDown));
    engine.receive(flagsChanged(KeyCode::rightCommand, 0));
    report(slot == Trigger(Trigger::Kind::modifier, KeyCode::rightCommand, 0),
           "recorder recognizes right Command tap");

    // The same tap that was just recorded now runs a rule, since no recording is under way any
    // more: 2 becomes 3.
    useTrigger(Trigger(Trigger::Kind::modifier, KeyCode::rightCommand, 0));
    engine.receive(flagsChanged(KeyCode::rightCommand, rightCommandDown));
    engine.receive(flagsChanged(KeyCode::rightCommand, 0));
    report(actions == 3, "right Command tap routes action");

    // Every event of the chord goes on to the system as it came: Command+C still copies.
    const bool chordPassed =
        engine.receive(flagsChanged(KeyCode::rightCommand, rightCommandDown)) == Verdict::pass &&
        engine.receive(keyDown(KeyCode::c, rightCommandDown)) == Verdict::pass &&
        engine.receive(keyUp(KeyCode::c, rightCommandDown)) == Verdict::pass &&
        engine.receive(flagsChanged(KeyCode::rightCommand, 0)) == Verdict::pass;
    // The release must be a plain pass too: no rule matches C, so nothing was hidden from the
    // desktop and no neutral key is needed in front.
    report(chordPassed && actions == 3, "right Command chord preserves original behavior");

    // A complete tap, but its trigger carries the left key's code, which the rule in force does
    // not name.
    engine.receive(flagsChanged(KeyCode::command, leftCommandDown));
    engine.receive(flagsChanged(KeyCode::command, 0));
    report(actions == 3, "left Command does not match right Command");

    record();
    engine.receive(flagsChanged(KeyCode::rightControl, rightControlDown));
    engine.receive(flagsChanged(KeyCode::rightControl, 0));
    report(slot == Trigger(Trigger::Kind::modifier, KeyCode::rightControl, 0),
           "recorder recognizes right Control tap");

    record();
    engine.receive(flagsChanged(KeyCode::rightShift, rightShiftDown));
    engine.receive(flagsChanged(KeyCode::rightShift, 0));
    report(slot == Trigger(Trigger::Kind::modifier, KeyCode::rightShift, 0),
           "recorder recognizes right Shift tap");

    // Set before useTrigger(), which hands the engine a copy of the rule as it stands.
    rule.action = Action::volumeUp;
    useTrigger(Trigger(Trigger::Kind::media, MediaKey::volumeUp, 0));
    report(suppressed(KeyEvents::media(MediaKey::volumeUp, true)) && actions == 4,
           "media event decoded and consumed");

    // The router tests for this combination ahead of owed keys, so it works even if the key-up of
    // the Escape that cancelled a recording is still owed. The event itself passes, which is why
    // the check looks at the pause state.
    engine.receive(keyDown(KeyCode::escape, emergencyModifiers));
    report(engine.paused(), "emergency shortcut pauses engine");

    engine.stop();
    record();
    report(engine.recording() && !engine.running() && monitor.installed(),
           "recording is available without a global event tap");

    // Through the window: the key is captured and never reaches the window, nor does its release,
    // after which the monitor goes.
    const bool pressTaken = monitor.deliver(keyDown(KeyCode::f2)) == Verdict::suppress;
    // Read between press and release, to show that the capture is complete on the key-down alone.
    const bool captured = slot == Trigger(Trigger::Kind::key, KeyCode::f2, 0) && !engine.recording();
    // The monitor has to outlive the recording by this one event; had it gone already, deliver()
    // would return nothing and the check would fail.
    const bool releaseTaken = monitor.deliver(keyUp(KeyCode::f2)) == Verdict::suppress;
    // Delivers what has been posted to the engine right now, without waiting for an event loop, so
    // that the result shows in the check below.
    QCoreApplication::sendPostedEvents(&engine);
    report(pressTaken && captured && releaseTaken && !monitor.installed(),
           "local recording path captures and completes without permissions");

    engine.stop();
    return passed;
}

}  // namespace corvantis
