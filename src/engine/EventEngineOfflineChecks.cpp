// The engine's part of the offline checks: synthetic events fed straight into the handler of a
// fresh engine that has no tap, no in-window monitor and no permission.
#include <optional>

#include "EventEngine.h"

namespace corvantis {
namespace {

// Stand-ins that keep the checks away from every device and every window.
class DetachedTap final : public EventTap {
  public:
    bool install(Handler, Settled) override { return false; }
    void enable() override {}
    void remove() override {}
};

class DetachedMonitor final : public LocalEventMonitor {
  public:
    void install(Handler) override {}
    void remove() override {}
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

KeyboardEvent keyEvent(std::uint32_t type, std::int64_t keycode, std::uint64_t flags) {
    KeyboardEvent event;
    event.type = type;
    event.keycode = keycode;
    event.flags = flags;
    return event;
}

KeyboardEvent keyDown(std::int64_t keycode, std::uint64_t flags) {
    return keyEvent(KeyboardEvent::keyDown, keycode, flags);
}
KeyboardEvent keyUp(std::int64_t keycode, std::uint64_t flags) {
    return keyEvent(KeyboardEvent::keyUp, keycode, flags);
}
KeyboardEvent flagsChanged(std::int64_t keycode, std::uint64_t flags) {
    return keyEvent(KeyboardEvent::flagsChanged, keycode, flags);
}

KeyboardEvent mediaKeyDown(std::int64_t mediaType) {
    KeyboardEvent event;
    event.type = KeyboardEvent::systemDefined;
    event.subtype = KeyboardEvent::mediaSubtype;
    event.data1 = (mediaType << 16) | 0x0A00;
    return event;
}

}  // namespace

std::int64_t EventEngine::offlineChecks(const CheckStep& check) {
    DetachedTap tap;
    DetachedMonitor monitor;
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
    rule.trigger = Trigger(Trigger::Kind::key, 122, 0);
    rule.enabled = true;
    rule.action = Action::inputToggle;
    engine.setRules({rule});

    std::optional<Trigger> slot;
    auto record = [&] {
        engine.record([&slot](const Trigger& trigger) { slot = trigger; });
        slot.reset();
    };
    auto useTrigger = [&](Trigger trigger) {
        rule.trigger = trigger;
        engine.setRules({rule});
    };
    auto suppressed = [&](const KeyboardEvent& event) { return engine.receive(event) == Verdict::suppress; };

    report(suppressed(keyDown(122, 0)) && actions == 1, "matched keydown suppressed and routed");

    engine.setPaused(true);
    report(suppressed(keyUp(122, 0)), "consumed keyup stays suppressed after pause");
    report(!suppressed(keyDown(122, 0)) && actions == 1, "paused engine passes keys");

    engine.setPaused(false);
    KeyboardEvent injected = keyDown(122, 0);
    injected.userData = injectionMarker;
    report(!suppressed(injected) && actions == 1, "injected events bypass remapping");

    engine.setRunning(true);
    record();
    engine.receive(keyDown(99, 0x100000));
    report(slot == Trigger(Trigger::Kind::key, 99, 0x100000), "recorder captures F key with modifiers");
    report(suppressed(keyUp(99, 0)), "recorder consumes matching keyup");

    record();
    engine.receive(keyDown(53, 0));
    report(!engine.recording() && !slot, "Escape cancels recording");

    useTrigger(Trigger(Trigger::Kind::rightOption, 61, 0));
    engine.receive(flagsChanged(61, 0x80040));
    engine.receive(flagsChanged(61, 0));
    report(actions == 2, "right Option tap routes action on release");

    engine.receive(flagsChanged(61, 0x80040));
    engine.receive(keyDown(0, 0x80040));
    engine.receive(flagsChanged(61, 0));
    report(actions == 2, "right Option chord does not toggle input");

    record();
    engine.receive(flagsChanged(54, 0x100010));
    engine.receive(flagsChanged(54, 0));
    report(slot == Trigger(Trigger::Kind::modifier, 54, 0), "recorder recognizes right Command tap");

    useTrigger(Trigger(Trigger::Kind::modifier, 54, 0));
    engine.receive(flagsChanged(54, 0x100010));
    engine.receive(flagsChanged(54, 0));
    report(actions == 3, "right Command tap routes action");

    engine.receive(flagsChanged(54, 0x100010));
    engine.receive(keyDown(8, 0x100010));
    engine.receive(flagsChanged(54, 0));
    report(actions == 3, "right Command chord preserves original behavior");

    engine.receive(flagsChanged(55, 0x100008));
    engine.receive(flagsChanged(55, 0));
    report(actions == 3, "left Command does not match right Command");

    record();
    engine.receive(flagsChanged(62, 0x42000));
    engine.receive(flagsChanged(62, 0));
    report(slot == Trigger(Trigger::Kind::modifier, 62, 0), "recorder recognizes right Control tap");

    record();
    engine.receive(flagsChanged(60, 0x20004));
    engine.receive(flagsChanged(60, 0));
    report(slot == Trigger(Trigger::Kind::modifier, 60, 0), "recorder recognizes right Shift tap");

    rule.action = Action::volumeUp;
    useTrigger(Trigger(Trigger::Kind::media, 0, 0));
    report(suppressed(mediaKeyDown(0)) && actions == 4, "media event decoded and consumed");

    engine.receive(keyDown(53, 0x160000));
    report(engine.paused(), "emergency shortcut pauses engine");

    engine.stop();
    record();
    report(engine.recording(), "recording is available without a global event tap");

    engine.receive(keyDown(120, 0));
    report(slot == Trigger(Trigger::Kind::key, 120, 0) && !engine.recording(),
           "local recording path captures and completes without permissions");

    engine.stop();
    return passed;
}

}  // namespace corvantis
