// For any stream of events: a swallowed key-down always has its key-up swallowed, and a key-up is
// swallowed only when its key-down was swallowed since the last tap interruption or stop.
#include <random>
#include <set>
#include <utility>

#include "EngineFixture.h"

namespace corvantis::test {
namespace {

using Token = std::pair<Trigger::Kind, std::int64_t>;

// Source of all chance in a run. Events, rules and the disturbances in the test draw from one
// seeded generator, so the seed in a failure message is enough to replay that run.
class EventStream {
  public:
    explicit EventStream(unsigned seed) : random_(seed) {}

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::uint64_t modifiers() {
        // 0 is listed twice, so two draws in six have no modifier and the plain rules match often.
        static constexpr std::uint64_t choices[] = {0, 0, 0x100000, 0x160000, 0x20000, 0x10000};
        return choices[pick(std::size(choices))];
    }

    KeyboardEvent next() {
        // Few codes, so presses and releases of the same key meet often. No rule below has code 8
        // as its trigger, so it is swallowed only when a recording captures it.
        static constexpr std::int64_t keys[] = {122, 99, 0, 53, 8};
        static constexpr std::int64_t mediaTypes[] = {0, 16};
        static constexpr std::int64_t modifierKeys[] = {54, 55, 56, 61, 57};
        KeyboardEvent e;
        // Out of ten draws three are presses and three releases, chosen independently. Releases
        // without a press, and presses without a release between them, are therefore part of the
        // stream.
        switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                e = keyDown(keys[pick(std::size(keys))], modifiers());
                e.autorepeat = pick(3) == 0;
                break;
            case 3:
            case 4:
            case 5:
                e = keyUp(keys[pick(std::size(keys))], modifiers());
                break;
            case 6: {
                const std::int64_t type = mediaTypes[pick(std::size(mediaTypes))];
                e = pick(2) == 0 ? mediaDown(type, modifiers()) : mediaUp(type);
                // Sets the lowest bit on presses and releases alike. It lies outside the bits that
                // tell the key and its direction, so pairing must not depend on it.
                if (pick(4) == 0)
                    e.data1 |= 1;
                break;
            }
            case 7:
                e = flagsChanged(modifierKeys[pick(std::size(modifierKeys))], pick(2) == 0 ? 0 : 0x1F00FF);
                break;
            case 8:
                // A quarter of these draws interrupt the tap, about one event in forty. The others
                // take subtypes 0 to 8, of which only 8 makes the data a media key press.
                e = pick(4) == 0 ? tapDisabled() : systemDefined(static_cast<std::int16_t>(pick(9)), 0x0A00);
                break;
            default:
                // F1 often has a rule, so an engine that overlooked the marker would swallow its
                // own event and be caught.
                e = keyDown(KeyCode::f1);
                e.userData = injectionMarker;
                if (pick(2) == 0)
                    e.type = KeyboardEvent::keyUp;
                break;
        }
        return e;
    }

    std::vector<Rule> rules() {
        std::vector<Rule> list;
        const Trigger triggers[] = {key(KeyCode::f1),
                                    key(KeyCode::f3, Modifiers::command),
                                    key(KeyCode::a),
                                    media(MediaKey::volumeUp),
                                    media(MediaKey::playPause, Modifiers::command),
                                    rightOptionTap(),
                                    modifierTap(KeyCode::rightCommand),
                                    key(KeyCode::escape)};
        for (const Trigger& trigger : triggers) {
            // Each trigger gets a rule in two cases out of three, so most keys are sometimes bound
            // and sometimes free.
            if (pick(3) != 0)
                list.push_back(makeRule("r", trigger, pick(2) == 0 ? Action::volumeUp : Action::copy));
        }
        return list;
    }

  private:
    std::mt19937 random_;
};

// The key-up this event would answer for, when it is a key or media key; nothing otherwise.
std::optional<std::pair<Token, bool>> keyOf(const KeyboardEvent& e) {
    // The flag in the result is true for a press and false for a release.
    if (e.type == KeyboardEvent::keyDown || e.type == KeyboardEvent::keyUp)
        return std::pair{Token{Trigger::Kind::key, e.keycode}, e.type == KeyboardEvent::keyDown};
    // The mask 0xFE00 lets 0x0A00 and 0x0B00 through, as both give 0x0A00. The mask 0xFF00 then
    // tells them apart: 0x0A00 is the press, 0x0B00 the release. The media key itself sits above
    // the low 16 bits.
    if (e.type == KeyboardEvent::systemDefined && e.subtype == 8 && (e.data1 & 0xFE00) == 0x0A00)
        return std::pair{Token{Trigger::Kind::media, e.data1 >> 16}, (e.data1 & 0xFF00) == 0x0A00};
    return std::nullopt;
}

TEST_F(EngineFixture, SwallowedKeyDownsAndKeyUpsAlwaysPair) {
    // Only verdicts are examined, so what a matched rule or the emergency shortcut would call is
    // taken away.
    engine.onAction = nullptr;
    engine.onPanic = nullptr;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        EventStream stream(seed);
        startListening();
        engine.setRules(stream.rules());
        // A pause survives a stop, so one left by the previous seed has to be lifted here.
        engine.setPaused(false);
        // The test's own record of presses whose release is owed. It is kept from the verdicts
        // alone and never asks the engine.
        std::set<Token> swallowed;
        std::vector<Trigger> ignored;

        for (int i = 0; i < 400; ++i) {
            // Four of forty draws disturb the engine between events by pausing, recording,
            // cancelling or restarting. A swallowed key is thus often still down when the engine's
            // state changes.
            switch (stream.pick(40)) {
                case 0:
                    engine.setPaused(!engine.paused());
                    continue;
                case 1:
                    recordInto(ignored);
                    continue;
                case 2:
                    engine.cancelRecord();
                    continue;
                case 3:
                    engine.stop();
                    // Stopping forgets owed releases, so the record must forget them too, or the
                    // next release would wrongly be expected to be swallowed.
                    swallowed.clear();
                    startListening();
                    continue;
                default:
                    break;
            }
            const KeyboardEvent e = stream.next();
            const Verdict verdict = tap.feed(e);
            if (e.type == KeyboardEvent::tapDisabledByTimeout) {
                swallowed.clear();
                continue;
            }
            const auto keyEvent = keyOf(e);
            // The marker is tested as well because an injected F1 looks like an ordinary key to
            // keyOf. Such events must leave the record untouched.
            if (e.userData == injectionMarker || !keyEvent) {
                // Flags changes may pass behind a neutral key, but never stay away from the system.
                ASSERT_NE(verdict, Verdict::suppress) << "seed " << seed << " event " << i;
                continue;
            }
            const auto [token, down] = *keyEvent;
            if (down) {
                // A press that passes does not remove an earlier entry: if a key was swallowed and
                // its repeat passes after a pause, the release is still owed.
                if (verdict == Verdict::suppress)
                    swallowed.insert(token);
                continue;
            }
            // erase returns 1 only if the release was owed. Comparing for equality checks both
            // directions: no owed release slips through and no other one is swallowed.
            const bool expected = swallowed.erase(token) == 1;
            ASSERT_EQ(verdict == Verdict::suppress, expected) << "seed " << seed << " event " << i;
        }
        // Ends any recording and drops all debts, so each seed starts without leftovers.
        engine.stop();
    }
}

}  // namespace
}  // namespace corvantis::test
