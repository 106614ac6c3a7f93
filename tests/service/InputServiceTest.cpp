// The input service and the program's tap together, over a real socket: keyboards fed through pipes,
// a virtual keyboard that records, and a login manager the test plays.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "EventEngine.h"
#include "FakeLocalEventMonitor.h"
#include "FakePermissions.h"
#include "FakeStandardShortcuts.h"
#include "InputService.h"
#include "KeyVocabulary.h"
#include "Modifiers.h"
#include "RoutingCore.h"
#include "SeatMonitor.h"
#include "TapFakes.h"
#include "service/ServiceSocket.h"
#include "service/ServiceTap.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;
using testing::FakeDirectory;
using testing::FakeKeyboard;
using testing::Recording;
using testing::spinUntil;
using Written = std::vector<Recording::Written>;

// Value 1 is a press and 0 a release, as in the kernel's input events.
Recording::Written key(unsigned code, int value) {
    return {EV_KEY, code, value, {}};
}
// Each key event the tests expect is followed by one of these frame ends, so a key pressed and
// released makes four records. The counts given to waitForOutput include both kinds.
Recording::Written syn() {
    return {EV_SYN, SYN_REPORT, 0, {}};
}

// set() stores the new state before it calls the callback, so a listener that asks state() from
// inside it sees the new value. The call is made directly on the test's thread, which lets a test
// check the service's immediate reaction as soon as set() returns.
class PlayedSeat : public SeatMonitor {
  public:
    SeatState state() const override { return state_; }
    void onChanged(std::function<void()> changed) override { changed_ = std::move(changed); }
    void set(SeatState state) {
        state_ = state;
        if (changed_)
            changed_();
    }

  private:
    // The test process connects to the service itself, so the seat has to start with its own uid
    // in front for its programs to be served.
    SeatState state_{true, ::getuid(), false};
    std::function<void()> changed_;
};

Rule rule(Trigger trigger, Action action, std::optional<Trigger> output = std::nullopt) {
    Rule made;
    made.name = "rule";
    made.enabled = true;
    made.trigger = trigger;
    made.action = action;
    made.output = output;
    return made;
}

// The program's side as the shipped program builds it around the tap.
struct Program {
    explicit Program(const std::string& socket)
        : tap(ServiceTap::Options{.socketPath = socket, .roles = nullptr, .shortcuts = &shortcuts}),
          engine(tap, monitor, permissions) {
        engine.onAction = [this](const Rule& fired) { actions.push_back(fired); };
    }

    // The order of these members matters: the tap is given the address of shortcuts, and the
    // engine is built from the tap, the monitor and the permissions. Each is therefore declared
    // after what it uses, and destroyed before it.
    FakeStandardShortcuts shortcuts;
    ServiceTap tap;
    FakeLocalEventMonitor monitor;
    FakePermissions permissions;
    EventEngine engine;
    std::vector<Rule> actions;
};

class InputServiceTest : public ::testing::Test {
  protected:
    // The keyboard is plugged into the hub and the socket is listening before the service exists,
    // so a program may connect as soon as the constructor is done.
    InputServiceTest() {
        testing::ensureApplication();
        socket = (dir.path() + QStringLiteral("/socket")).toStdString();
        board = &boards.emplace_back("/dev/input/event7");
        hub->plug(board->device());
        const int listenFd = service::listenAt(socket);
        EXPECT_GE(listenFd, 0);
        service = std::make_unique<InputService>(listenFd, seat, core,
                                                 [] { return std::vector<InputDeviceStatus>{}; });
    }
    // Programs go first, while there is still a service to disconnect from. The service goes next,
    // since the core and the seat it was given are members that live until after this body.
    ~InputServiceTest() override {
        programs.clear();
        service.reset();
    }

    // Does not wait for an answer, so a test can also use it for a program that is going to be
    // refused. The reference stays good when further programs are added, because each has its own
    // allocation; programs.clear() ends it.
    Program& connect() {
        auto& program = *programs.emplace_back(std::make_unique<Program>(socket));
        program.engine.start();
        return program;
    }
    // The state and the grab are waited for separately: the first is what the program was told
    // over the socket, the second is what was done to the keyboard. An empty rule list is grabbed
    // for as well.
    Program& serve(std::vector<Rule> rules) {
        Program& program = connect();
        program.engine.setRules(std::move(rules));
        EXPECT_TRUE(spinUntil([&] { return program.tap.state() == RemoteRouter::State::serving; }));
        EXPECT_TRUE(spinUntil([&] { return board->state->grabbed.load(); }));
        // The rules reach the router a moment after the welcome.
        spinUntil([] { return false; }, 100ms);
        return program;
    }
    // Returns once at least this many records exist, so surplus output does not fail here. It
    // shows up in the comparison with take() that follows.
    bool waitForOutput(std::size_t count) {
        return spinUntil([&] { return recording->size() >= count; });
    }

    QTemporaryDir dir;
    std::string socket;
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    std::shared_ptr<FakeDirectory::Hub> hub = std::make_shared<FakeDirectory::Hub>();
    // A deque keeps its elements in place when another is appended, so board and references to
    // earlier keyboards stay valid when a test plugs in a second one. A vector could move them.
    std::deque<FakeKeyboard> boards;
    FakeKeyboard* board = nullptr;
    PlayedSeat seat;
    RoutingCore core{
        std::make_shared<VirtualKeyboard>(testing::recordingFactory(recording)),
        [this](std::shared_ptr<VirtualKeyboard> keyboard, std::shared_ptr<const ModifierRoleBoard> roles) {
            // Each tap the core asks for gets a fresh directory over the same hub, which is how a
            // reader started later comes to see keyboards plugged in meanwhile. The hub is
            // captured as a shared pointer of its own, not through the fixture.
            return std::make_unique<EvdevTap>(
                std::move(keyboard), [hub = hub] { return std::make_unique<FakeDirectory>(hub); },
                std::move(roles));
        }};
    std::unique_ptr<InputService> service;
    std::vector<std::unique_ptr<Program>> programs;
};

TEST_F(InputServiceTest, AFiredRuleIsTypedByTheServiceRightAfterItsKeyAndReachesTheProgram) {
    // The two rules get their keys from different places: copy is looked up in the program's
    // shortcut table, while Action::shortcut carries its chord, Control+K, in the rule itself.
    Program& program = serve({rule(Trigger(Trigger::Kind::key, KeyCode::f1, 0), Action::copy),
                              rule(Trigger(Trigger::Kind::key, KeyCode::f2, 0), Action::shortcut,
                                   Trigger(Trigger::Kind::key, KeyCode::k, Modifiers::control))});
    EXPECT_TRUE(program.engine.running());
    EXPECT_EQ(program.engine.status(), QStringLiteral("Listening · all keyboards"));

    board->press(KEY_F1);
    board->release(KEY_F1);
    board->press(KEY_A);
    board->release(KEY_A);
    // The fake table's copy is Command+C: Super, then C, both released.
    ASSERT_TRUE(waitForOutput(10));
    // F1 appears nowhere in the record: a key that fires a rule is swallowed, release included.
    // The shortcut stands before A, the key pressed after it.
    EXPECT_EQ(recording->take(),
              (Written{key(KEY_LEFTMETA, 1), syn(), key(KEY_C, 1), syn(), key(KEY_C, 0), syn(),
                       key(KEY_LEFTMETA, 0), syn(), key(KEY_A, 1), syn(), key(KEY_A, 0), syn()}));
    // The typing is done by the service, and the program only hears of it over the socket, so its
    // list of actions is waited for on its own.
    ASSERT_TRUE(spinUntil([&] { return program.actions.size() == 1; }));
    EXPECT_EQ(program.actions[0].action, Action::copy);
    EXPECT_EQ(program.actions[0].name, "rule");

    board->press(KEY_F2);
    board->release(KEY_F2);
    ASSERT_TRUE(waitForOutput(8));
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTCTRL, 1), syn(), key(KEY_K, 1), syn(), key(KEY_K, 0),
                                          syn(), key(KEY_LEFTCTRL, 0), syn()}));
    ASSERT_TRUE(spinUntil([&] { return program.actions.size() == 2; }));
}

// What the program published before it connected is what the service routes with.
TEST_F(InputServiceTest, RulesSetBeforeConnectingAreRoutedAndAProgramThatGoesMakesRoomForTheNext) {
    Program& first = serve({});
    // Its emergency pause is its own: the next program starts unpaused.
    board->press(KEY_LEFTCTRL);
    board->press(KEY_LEFTSHIFT);
    board->press(KEY_LEFTMETA);
    // Escape with Control, Shift and Super held is the chord that pauses the engine.
    board->press(KEY_ESC);
    board->release(KEY_ESC);
    board->release(KEY_LEFTMETA);
    board->release(KEY_LEFTSHIFT);
    board->release(KEY_LEFTCTRL);
    ASSERT_TRUE(spinUntil([&] { return first.engine.paused(); }));
    // The service must have noticed that this client is gone before the next one connects, or the
    // newcomer would be turned away as a second client.
    first.engine.stop();
    ASSERT_TRUE(spinUntil([&] { return !service->hasClient(); }));
    // A reader started again finds the keyboards afresh; the test's folder hands out a new one.
    board = &boards.emplace_back("/dev/input/event9");
    hub->plug(board->device());
    // Built by hand and not through serve(), because serve() starts the engine first and this test
    // needs the rules set before the connection is made.
    auto& program = *programs.emplace_back(std::make_unique<Program>(socket));
    program.engine.setRules({rule(Trigger(Trigger::Kind::key, KeyCode::f1, Modifiers::shift), Action::copy)});
    program.engine.start();
    ASSERT_TRUE(spinUntil([&] { return program.tap.state() == RemoteRouter::State::serving; }));
    ASSERT_TRUE(spinUntil([&] { return board->state->grabbed.load(); }));
    spinUntil([] { return false; }, 100ms);
    // Drops what the pause chord and the disconnect left in the record.
    recording->take();
    board->press(KEY_LEFTSHIFT);
    board->press(KEY_F1);
    board->release(KEY_F1);
    board->release(KEY_LEFTSHIFT);
    ASSERT_TRUE(spinUntil([&] { return program.actions.size() == 1; }));
}

// A rule for one application runs in it alone, from the focus the program hears of from the desktop;
// a rule list that comes later counts the focus in its own slots.
TEST_F(InputServiceTest, ARuleForOneApplicationRunsOnlyWhereTheProgramSaysTheFocusIs) {
    Rule editorOnly = rule(Trigger(Trigger::Kind::key, KeyCode::f1, 0), Action::copy);
    editorOnly.applications = {"org.example.Editor"};
    Program& program = serve({editorOnly});
    auto tapF1 = [&] {
        board->press(KEY_F1);
        board->release(KEY_F1);
    };
    // No focus has been reported yet, so a rule bound to an application does not match and F1
    // passes through as an ordinary key.
    tapF1();
    ASSERT_TRUE(waitForOutput(4));
    EXPECT_EQ(recording->take(), (Written{key(KEY_F1, 1), syn(), key(KEY_F1, 0), syn()}));

    // A focused window may go by several names; one of them being in the rule's list is enough.
    program.engine.setFocusedApplication({"editor", "org.example.Editor"});
    // Nothing the test can observe tells when the focus has arrived, so it runs the event loop for
    // a fixed time instead.
    spinUntil([] { return false; }, 100ms);
    tapF1();
    ASSERT_TRUE(spinUntil([&] { return program.actions.size() == 1; }));
    ASSERT_TRUE(waitForOutput(8));
    // Index 0 is the press of Super and index 1 its frame end, so the press of C is at index 2.
    EXPECT_EQ(recording->take()[2], key(KEY_C, 1));

    Rule everywhere = rule(Trigger(Trigger::Kind::key, KeyCode::f2, 0), Action::paste);
    // editorOnly moves from index 0 to index 1 and the focus is not set again here. The rule must
    // still match, from the focus reported under the earlier list.
    program.engine.setRules({everywhere, editorOnly});
    spinUntil([] { return false; }, 100ms);
    tapF1();
    ASSERT_TRUE(spinUntil([&] { return program.actions.size() == 2; }));
    recording->take();

    // Neither rule applies now: F1 comes out plain again, and the count of actions stays at 2.
    program.engine.setFocusedApplication({"xterm"});
    spinUntil([] { return false; }, 100ms);
    tapF1();
    ASSERT_TRUE(waitForOutput(4));
    EXPECT_EQ(recording->take(), (Written{key(KEY_F1, 1), syn(), key(KEY_F1, 0), syn()}));
    EXPECT_EQ(program.actions.size(), 2u);
}

// The shortcut is typed whole before the next key is read: Shift let go right after the key that fires
// the rule cannot come between its halves and be pressed again after them.
TEST_F(InputServiceTest, AShortcutIsTypedWholeBeforeAKeyLetGoMeanwhile) {
    serve({rule(Trigger(Trigger::Kind::key, KeyCode::f1, Modifiers::shift), Action::copy)});
    board->press(KEY_LEFTSHIFT);
    // Shift alone fires nothing and is passed on, as one press and its frame end. Taking these
    // away makes the record start with the burst.
    ASSERT_TRUE(waitForOutput(2));
    recording->take();
    // One burst, as the kernel would queue it: F1 down, Shift up, F1 up.
    board->press(KEY_F1);
    board->release(KEY_LEFTSHIFT);
    board->release(KEY_F1);
    // Waits for the release of C and not for a number of records, since the exact frames around
    // the shortcut are not fixed here. The pause after it lets the rest of the burst come through.
    ASSERT_TRUE(spinUntil([&] {
        const auto written = recording->events();
        return std::find(written.begin(), written.end(), key(KEY_C, 0)) != written.end();
    }));
    spinUntil([] { return false; }, 100ms);
    const auto written = recording->take();
    // Whatever the neutral key and the frames, Shift ends up, and C went down and up once, with Shift up.
    std::set<unsigned> down;
    int cDowns = 0;
    // Replays the record to know which keys the desktop sees as held at each moment. Erasing a
    // code that is not in the set does nothing, which matters for Shift: its press was taken out
    // of the record above, but its release may still be in it.
    for (const auto& event : written) {
        if (event.type != EV_KEY)
            continue;
        if (event.value)
            down.insert(event.code);
        else
            down.erase(event.code);
        // Only value 1 counts as a press, so a repeat would not raise the number.
        if (event.code == KEY_C && event.value == 1) {
            ++cDowns;
            EXPECT_FALSE(down.contains(KEY_LEFTSHIFT)) << "copy is Command+C, without Shift";
        }
    }
    EXPECT_EQ(cDowns, 1);
    EXPECT_TRUE(down.empty()) << "nothing is left held on the desktop";
}

TEST_F(InputServiceTest, ALockedSessionOrAnotherInFrontGetsThePlainKeyboardUntilItIsBack) {
    Program& program = serve({rule(Trigger(Trigger::Kind::key, KeyCode::f1, 0), Action::copy)});
    // A is deliberately left down, so that the lock has a held key to release.
    board->press(KEY_A);
    ASSERT_TRUE(waitForOutput(2));
    recording->take();

    // The next two checks do not spin: the service reacts inside set(), so the grab must be gone
    // and the release of A written when it returns. The program's own state travels over the
    // socket and has to be waited for.
    seat.set({true, ::getuid(), true});
    EXPECT_FALSE(board->state->grabbed.load()) << "let go of at once, not later";
    EXPECT_EQ(recording->take(), (Written{key(KEY_A, 0), syn()})) << "the held key is released";
    ASSERT_TRUE(spinUntil([&] { return program.tap.state() == RemoteRouter::State::locked; }));
    EXPECT_EQ(program.engine.status(), QStringLiteral("Paused while this session is locked"));

    // Any uid but the test's own will do for a different user in front.
    seat.set({true, ::getuid() + 1, false});
    ASSERT_TRUE(spinUntil([&] { return program.tap.state() == RemoteRouter::State::otherSession; }));
    EXPECT_FALSE(board->state->grabbed.load());

    // A reader started again finds the keyboards afresh; the test's folder hands out a new one.
    FakeKeyboard& again = boards.emplace_back("/dev/input/event8");
    hub->plug(again.device());
    seat.set({true, ::getuid(), false});
    ASSERT_TRUE(spinUntil([&] { return again.state->grabbed.load(); }));
    ASSERT_TRUE(
        spinUntil([&] { return program.engine.status() == QStringLiteral("Listening · all keyboards"); }));
    // The rules survived the lock.
    again.press(KEY_F1);
    again.release(KEY_F1);
    ASSERT_TRUE(spinUntil([&] { return program.actions.size() == 1; }));
}

TEST_F(InputServiceTest, OnlyTheActiveUsersFirstProgramIsServed) {
    Program& first = serve({});
    // Both programs run under the same uid, so the refusal can only be for being second, not for
    // being another user.
    Program& second = connect();
    ASSERT_TRUE(spinUntil([&] { return second.tap.state() == RemoteRouter::State::refusedAnotherClient; }))
        << static_cast<int>(second.tap.state());
    EXPECT_FALSE(second.engine.running());
    EXPECT_EQ(first.tap.state(), RemoteRouter::State::serving);

    first.engine.stop();
    programs.clear();
    // The test cannot change its own uid, so it moves the seat to somebody else, which makes its
    // next connection the stranger.
    seat.set({true, ::getuid() + 1, false});
    Program& stranger = connect();
    ASSERT_TRUE(spinUntil([&] { return stranger.tap.state() == RemoteRouter::State::refusedOtherUser; }));
    EXPECT_EQ(stranger.engine.status(),
              QStringLiteral("The input service serves only the user of the active session on this seat."));
    EXPECT_FALSE(board->state->grabbed.load());
}

TEST_F(InputServiceTest, WhenTheProgramGoesEveryGrabAndHeldKeyIsLetGoAtOnce) {
    Program& program = serve({});
    board->press(KEY_LEFTSHIFT);
    ASSERT_TRUE(waitForOutput(2));
    recording->take();
    const auto before = std::chrono::steady_clock::now();
    program.engine.stop();
    ASSERT_TRUE(spinUntil([&] { return !board->state->grabbed.load(); }));
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, 100ms);
    // Nothing is waited for between the grab and this check: by the time the keyboard is seen
    // free, the release of Shift must already be written.
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTSHIFT, 0), syn()}));
    EXPECT_FALSE(service->hasClient());
}

// The program's main thread does not run here, so neither does the service's: only the reader does.
TEST_F(InputServiceTest, AProgramThatDoesNotReadLosesEffectsNeverKeys) {
    Program& program = serve({});
    // With monitoring on, key events are also reported to the program, which gives the service
    // something to send that the program is not reading.
    program.engine.setMonitoring(true);
    spinUntil([] { return false; }, 100ms);
    constexpr int presses = 6000;
    for (int i = 0; i < presses; ++i) {
        board->press(KEY_A);
        board->release(KEY_A);
        if (i % 100 == 99)
            ::usleep(2000);  // the pipe holds a few hundred frames
    }
    // Sleeps here and does not use spinUntil, which would run the event loop and let the program
    // read. Each press and release makes four records, so 6000 presses must give 24000.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (recording->size() < 4u * presses && std::chrono::steady_clock::now() < deadline)
        ::usleep(1000);
    EXPECT_EQ(recording->size(), 4u * presses) << "every key passed, in time";
    EXPECT_GT(core.dropped(), 0u) << "the monitor lines that did not fit were dropped";
    // Back to reading: the program takes in what was kept.
    ASSERT_TRUE(spinUntil([&] { return program.engine.events().size() == EventEngine::maxEvents; }));
}

TEST_F(InputServiceTest, TheInputSwitchChordIsTypedOnlyOncePerTogglePress) {
    Program& program =
        serve({rule(Trigger(Trigger::Kind::rightOption, KeyCode::rightOption, 0), Action::inputToggle)});
    const KeyChord superSpace{KeyCode::space, Modifiers::command};
    // The request is granted only against a toggle press that has fired, so asking before there
    // was one must type nothing.
    EXPECT_FALSE(program.tap.typeInputSwitch(superSpace)) << "no press asked for it";
    board->press(KEY_RIGHTALT);
    board->release(KEY_RIGHTALT);
    // Waiting for the action makes sure the press has been counted before the switch is asked for.
    ASSERT_TRUE(spinUntil([&] { return program.actions.size() == 1; }));
    recording->take();
    EXPECT_TRUE(program.tap.typeInputSwitch(superSpace));
    ASSERT_TRUE(waitForOutput(8));
    EXPECT_EQ(recording->take(), (Written{key(KEY_LEFTMETA, 1), syn(), key(KEY_SPACE, 1), syn(),
                                          key(KEY_SPACE, 0), syn(), key(KEY_LEFTMETA, 0), syn()}));
    EXPECT_FALSE(program.tap.typeInputSwitch(superSpace)) << "the press is spent";
}

}  // namespace
}  // namespace corvantis
