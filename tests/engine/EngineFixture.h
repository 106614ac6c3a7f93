/*
 * Builds key events, rules and a ready EventEngine for the engine tests. The engine runs on a fake
 * tap, monitor and permissions: a test starts it, feeds events through the tap, and reads the
 * outcome from the verdicts and from the action names and panic count that the callbacks store in
 * the fixture. Short builders keep events and triggers readable in tables.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "EventEngine.h"
#include "FakeEventTap.h"
#include "FakeLocalEventMonitor.h"
#include "FakePermissions.h"
#include "KeyEvents.h"
#include "KeyVocabulary.h"

namespace corvantis::test {

// Timers need an application object; one for the whole test program.
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does;
    // being static, they outlast this call.
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Event builders in the shape the tap delivers them.
using KeyEvents::autoRepeat;
using KeyEvents::flagsChanged;
using KeyEvents::keyDown;
using KeyEvents::keyUp;
using KeyEvents::systemDefined;
// Takes the raw type, for events that the named builders do not cover.
inline KeyboardEvent event(std::uint32_t type, std::int64_t keycode, std::uint64_t flags = 0) {
    return KeyEvents::key(type, keycode, flags);
}
inline KeyboardEvent mediaDown(std::int64_t type, std::uint64_t flags = 0) {
    return KeyEvents::media(type, true, false, flags);
}
inline KeyboardEvent mediaRepeat(std::int64_t type) {
    return KeyEvents::media(type, true, true);
}
inline KeyboardEvent mediaUp(std::int64_t type) {
    return KeyEvents::media(type, false);
}
// Flags of a right- or left-side modifier held down, as the tap reports them.
inline constexpr std::uint64_t rightOptionDown = Modifiers::option | DeviceBit::rightOption;
// The general flag says that some Command key is down, the device bit says which side.
inline constexpr std::uint64_t rightCommandDown = Modifiers::command | DeviceBit::rightCommand;
inline constexpr std::uint64_t leftCommandDown = Modifiers::command | DeviceBit::leftCommand;
inline constexpr std::uint64_t leftShiftDown = Modifiers::shift | DeviceBit::leftShift;
inline constexpr std::uint64_t rightShiftDown = Modifiers::shift | DeviceBit::rightShift;
inline constexpr std::uint64_t rightControlDown = Modifiers::control | DeviceBit::rightControl;

inline KeyboardEvent injected(KeyboardEvent e) {
    // e is a copy, so the caller's event keeps its own mark.
    e.userData = injectionMarker;
    return e;
}
inline KeyboardEvent tapDisabled() {
    return event(KeyboardEvent::tapDisabledByTimeout, 0);
}

inline Rule makeRule(std::string name, Trigger trigger, Action action = Action::inputToggle,
                     bool enabled = true) {
    Rule rule;
    rule.name = std::move(name);
    rule.trigger = trigger;
    rule.action = action;
    rule.enabled = enabled;
    return rule;
}

inline Trigger key(std::int64_t code, std::uint64_t modifiers = 0) {
    return Trigger(Trigger::Kind::key, code, modifiers);
}
inline Trigger media(std::int64_t code, std::uint64_t modifiers = 0) {
    return Trigger(Trigger::Kind::media, code, modifiers);
}
inline Trigger modifierTap(std::int64_t code) {
    return Trigger(Trigger::Kind::modifier, code, 0);
}
// Right Option has a kind of its own; a modifier trigger with the same code does not match its
// tap.
inline Trigger rightOptionTap() {
    return Trigger(Trigger::Kind::rightOption, KeyCode::rightOption, 0);
}

// An engine on fake platform pieces, with every callback written down.
class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() {
        ensureApplication();
        engine.onAction = [this](const Rule& rule) { actions.push_back(rule.name); };
        engine.onPanic = [this] { ++panics; };
    }

    // Starts the engine on a granted, accepting tap.
    void startListening() {
        // Granted first, so that start finds the permissions in place.
        permissions.grantAll();
        engine.start();
        ASSERT_TRUE(engine.running());
    }

    // The callback keeps a reference to the list, which must outlive the recording.
    void recordInto(std::vector<Trigger>& into) {
        engine.record([&into](const Trigger& trigger) { into.push_back(trigger); });
    }

    FakeEventTap tap;
    FakeLocalEventMonitor monitor;
    FakePermissions permissions;
    // Declared after the three fakes because it is constructed from them and, in reverse order,
    // destroyed before them.
    EventEngine engine{tap, monitor, permissions};
    std::vector<std::string> actions;
    int panics = 0;
};

}  // namespace corvantis::test
