// Routing on the tap's own thread: verdicts come back at once, and what they cause happens on the
// main thread when it gets to it.
#include <thread>

#include "EngineFixture.h"

namespace corvantis::test {
namespace {

// A tap whose events arrive on a thread of their own, as the evdev reader's do.
class ThreadTap final : public EventTap {
  public:
    // Both callbacks are only stored. They run on the reader thread of feed(), which is valid only
    // between install() and remove().
    bool install(Handler handler, Settled settled) override {
        handler_ = std::move(handler);
        settled_ = std::move(settled);
        return true;
    }
    void enable() override {}
    void remove() override {
        handler_ = nullptr;
        settled_ = nullptr;
    }

    std::vector<Verdict> feed(const std::vector<KeyboardEvent>& events) {
        std::vector<Verdict> verdicts;
        // settled_ follows every single event on the same thread, after the verdict is known.
        std::thread reader([&] {
            for (const KeyboardEvent& event : events) {
                verdicts.push_back(handler_(event));
                settled_();
            }
        });
        // The main thread blocks here, so nothing queued for it can run during the feed. The join
        // also makes the verdicts readable without a lock.
        reader.join();
        return verdicts;
    }

  private:
    Handler handler_;
    Settled settled_;
};

class TapThreadTest : public ::testing::Test {
  protected:
    TapThreadTest() {
        ensureApplication();
        engine.onAction = [this](const Rule& rule) { actions.push_back(rule.name); };
        engine.onPanic = [this] { ++panics; };
        // Must come before start(), which refuses to install the tap without both permissions.
        permissions.grantAll();
        engine.setRules({makeRule("F1", key(KeyCode::f1))});
        engine.start();
    }
    // Runs what the tap thread has queued for the main thread. Leaving it out lets a test look at
    // the state in between.
    static void mainThreadCatchesUp() { QCoreApplication::processEvents(); }

    ThreadTap tap;
    FakeLocalEventMonitor monitor;
    FakePermissions permissions;
    // Declared after the fakes it is given, so it is destroyed before them and can still remove
    // its tap.
    EventEngine engine{tap, monitor, permissions};
    std::vector<std::string> actions;
    int panics = 0;
};

using Verdicts = std::vector<Verdict>;
constexpr Verdict pass = Verdict::pass;
constexpr Verdict suppress = Verdict::suppress;

TEST_F(TapThreadTest, AMatchedKeyIsSwallowedAtOnceAndItsRuleRunsOnTheMainThread) {
    engine.setMonitoring(true);
    EXPECT_EQ(tap.feed({keyDown(KeyCode::f1), keyUp(KeyCode::f1), keyDown(KeyCode::g)}),
              (Verdicts{suppress, suppress, pass}));
    // Three verdicts are already back, yet neither the rule nor the log lines have run, since the
    // main thread has not processed its events.
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(engine.events().isEmpty());

    mainThreadCatchesUp();
    EXPECT_EQ(actions, std::vector<std::string>{"F1"});
    EXPECT_EQ(engine.events().size(), 3);
}

TEST_F(TapThreadTest, TheEmergencyShortcutPausesBeforeTheMainThreadHearsOfIt) {
    // F1 has a rule but passes, because the thread that saw the shortcut already behaves as paused
    // for the very next event.
    EXPECT_EQ(
        tap.feed({keyDown(KeyCode::escape, emergencyModifiers), keyDown(KeyCode::f1), keyUp(KeyCode::f1)}),
        (Verdicts{pass, pass, pass}));
    // The public state changes on the main thread and so lags behind the routing.
    EXPECT_FALSE(engine.paused());

    mainThreadCatchesUp();
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(panics, 1);
    EXPECT_EQ(engine.status(), QStringLiteral("Paused by emergency shortcut"));
    EXPECT_TRUE(actions.empty());

    engine.setPaused(false);
    // Lifting the pause on the main thread must reach the routing as well, or F1 would go on
    // passing.
    EXPECT_EQ(tap.feed({keyDown(KeyCode::f1), keyUp(KeyCode::f1)}), (Verdicts{suppress, suppress}));
}

TEST_F(TapThreadTest, ACaptureReachesOnlyTheRecordingItWasMadeFor) {
    std::vector<Trigger> first;
    std::vector<Trigger> second;
    engine.record([&first](const Trigger& trigger) { first.push_back(trigger); });
    // G is captured and ends the recording on the tap thread, so Z passes although the main thread
    // knows nothing yet. The release of G is still owed and swallowed.
    EXPECT_EQ(tap.feed({keyDown(KeyCode::g), keyDown(KeyCode::z), keyUp(KeyCode::g), keyUp(KeyCode::z)}),
              (Verdicts{suppress, pass, suppress, pass}))
        << "the recording ended with its first key";
    // The main thread starts another recording before it got to the capture.
    engine.record([&second](const Trigger& trigger) { second.push_back(trigger); });
    // The waiting capture of G belongs to a recording that has been replaced. It is dropped
    // instead of going to the second receiver, which keeps waiting for a key of its own.
    mainThreadCatchesUp();
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(engine.recording());

    EXPECT_EQ(tap.feed({keyDown(KeyCode::x), keyUp(KeyCode::x)}), (Verdicts{suppress, suppress}));
    mainThreadCatchesUp();
    EXPECT_EQ(second, std::vector<Trigger>{key(KeyCode::x)});
    EXPECT_FALSE(engine.recording());
}

TEST_F(TapThreadTest, StoppingCarriesOutWhatTheTapThreadAlreadyDecided) {
    tap.feed({keyDown(KeyCode::f1), keyUp(KeyCode::f1)});
    // No events are processed between feed and stop, so the rule's action can only have run inside
    // stop(). A queue thrown away there would lose a key press that was already swallowed.
    engine.stop();
    EXPECT_EQ(actions, std::vector<std::string>{"F1"});
}

}  // namespace
}  // namespace corvantis::test
