#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "EventEngine.h"
#include "FakeEventTap.h"
#include "FakeLocalEventMonitor.h"
#include "FakePermissions.h"

namespace corvantis::test {

// Timers need an application object; one for the whole test program.
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Event builders in the shape the tap delivers them.
inline KeyboardEvent event(std::uint32_t type, std::int64_t keycode, std::uint64_t flags = 0) {
    KeyboardEvent e;
    e.type = type;
    e.keycode = keycode;
    e.flags = flags;
    return e;
}
inline KeyboardEvent keyDown(std::int64_t keycode, std::uint64_t flags = 0) {
    return event(KeyboardEvent::keyDown, keycode, flags);
}
inline KeyboardEvent keyUp(std::int64_t keycode, std::uint64_t flags = 0) {
    return event(KeyboardEvent::keyUp, keycode, flags);
}
inline KeyboardEvent autoRepeat(std::int64_t keycode, std::uint64_t flags = 0) {
    KeyboardEvent e = keyDown(keycode, flags);
    e.autorepeat = 1;
    return e;
}
inline KeyboardEvent flagsChanged(std::int64_t keycode, std::uint64_t flags) {
    return event(KeyboardEvent::flagsChanged, keycode, flags);
}
// data1 as the platform packs it: key type in bits 16-31, state (0x0A down, 0x0B up) in 8-15, repeat in bit
// 0.
inline KeyboardEvent systemDefined(std::int16_t subtype, std::int64_t data1, std::uint64_t flags = 0) {
    KeyboardEvent e = event(KeyboardEvent::systemDefined, 0, flags);
    e.subtype = subtype;
    e.data1 = data1;
    return e;
}
inline KeyboardEvent mediaDown(std::int64_t type, std::uint64_t flags = 0) {
    return systemDefined(KeyboardEvent::mediaSubtype, (type << 16) | 0x0A00, flags);
}
inline KeyboardEvent mediaRepeat(std::int64_t type) {
    return systemDefined(KeyboardEvent::mediaSubtype, (type << 16) | 0x0A01);
}
inline KeyboardEvent mediaUp(std::int64_t type) {
    return systemDefined(KeyboardEvent::mediaSubtype, (type << 16) | 0x0B00);
}
inline KeyboardEvent injected(KeyboardEvent e) {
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
inline Trigger rightOptionTap() {
    return Trigger(Trigger::Kind::rightOption, 61, 0);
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
        permissions.grantAll();
        engine.start();
        ASSERT_TRUE(engine.running());
    }

    void recordInto(std::vector<Trigger>& into) {
        engine.record([&into](const Trigger& trigger) { into.push_back(trigger); });
    }

    FakeEventTap tap;
    FakeLocalEventMonitor monitor;
    FakePermissions permissions;
    EventEngine engine{tap, monitor, permissions};
    std::vector<std::string> actions;
    int panics = 0;
};

}  // namespace corvantis::test
