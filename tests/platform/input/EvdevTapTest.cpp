/*
 * Runs an EvdevTap against fake keyboards and checks both what its handler is asked and what
 * reaches the virtual keyboard. A test feeds raw events into a FakeKeyboard; the tap reads them on
 * its own thread, asks `decide` for a verdict and writes the outcome to the VirtualKeyboard, whose
 * output lands in a Recording. Because of that thread, a test sets `decide`, `settled` and the
 * device state before install(), then waits for a count before it compares. Nodes that carry more
 * than keys have a second Recording, the mirror, for the events that are not keyboard keys.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "TapFakes.h"
#include "input/EvdevTap.h"
#include "input/UinputPoster.h"
#include "input/VirtualKeyboard.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;
using testing::event;
using testing::FakeDirectory;
using testing::FakeKeyboard;
using testing::key;
using testing::Recording;
using testing::spinUntil;
using testing::syn;
using Written = std::vector<Recording::Written>;

// A tap over pipe-fed keyboards whose handler records every event and answers with `decide`. The
// handler runs on the reader thread, so what it records is read under a lock.
class EvdevTapTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensureApplication(); }
    // The tap is stopped while the mutex, the event list and the handler's other members still
    // exist, since its reader thread uses them. `tap` is null if a test never called install().
    // After a failed install, or a test that removed the tap itself, remove() runs again here, so
    // it has to tolerate that.
    void TearDown() override {
        if (tap)
            tap->remove();
    }

    // Gives the node the next free number, event0 for the first, and announces it through the hub.
    // It works before install() and also after it, when the running tap has to notice the
    // newcomer.
    FakeKeyboard& plug(DeviceRole role = DeviceRole::keyboard) {
        auto& keyboard = keyboards.emplace_back("/dev/input/event" + std::to_string(keyboards.size()), role);
        hub->plug(keyboard.device());
        return keyboard;
    }
    bool install() {
        // The factory holds its own reference to the hub, so the directory made for the tap sees
        // later plugs made through the fixture.
        tap = std::make_unique<EvdevTap>(keyboard,
                                         [hub = hub] { return std::make_unique<FakeDirectory>(hub); });
        return tap->install(
            [this](const KeyboardEvent& event) {
                {
                    // The lock covers only the append and is let go before `decide` runs. An event
                    // is therefore recorded before its verdict is known and before anything is
                    // written, so reaching a count of seen events does not mean that their output
                    // is there yet.
                    std::lock_guard guard(seenMutex);
                    seenEvents.push_back(event);
                }
                return decide(event);
            },
            [this] { settled(); });
    }
    // Returns a copy, so a test can look through it while the reader thread goes on appending.
    std::vector<KeyboardEvent> seen() {
        std::lock_guard guard(seenMutex);
        return seenEvents;
    }
    bool waitForSeen(std::size_t count) {
        return spinUntil([&] { return seen().size() >= count; });
    }
    // Counts written entries, frame ends included: one key press is two entries, the key and its
    // syn, so a press and a release make four.
    bool waitForOutput(std::size_t count) {
        return spinUntil([&] { return recording->size() >= count; });
    }
    // Lets the reader and the main thread settle, for checks that something did not happen.
    static void settle() {
        // The condition never holds, so the wait lasts the full 150 ms.
        spinUntil([] { return false; }, 150ms);
    }

    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    // Shared by the tap, by the poster in one test and by tests that press keys on it directly, so
    // that everything written ends in the same recording in its true order.
    std::shared_ptr<VirtualKeyboard> keyboard =
        std::make_shared<VirtualKeyboard>(testing::recordingFactory(recording));
    std::shared_ptr<FakeDirectory::Hub> hub = std::make_shared<FakeDirectory::Hub>();
    // A deque, because plug() hands out references and a later emplace_back must not move the
    // keyboards already there.
    std::deque<FakeKeyboard> keyboards;
    std::mutex seenMutex;
    std::vector<KeyboardEvent> seenEvents;
    // Read on the reader thread without a lock, so tests assign it before install() and leave it
    // alone afterwards.
    std::function<Verdict(const KeyboardEvent&)> decide = [](const KeyboardEvent&) { return Verdict::pass; };
    std::function<void()> settled = [] {};
    // Declared last and so destroyed first, before the members its callbacks use.
    std::unique_ptr<EvdevTap> tap;
};

TEST_F(EvdevTapTest, PassedKeysAreWrittenInTheirOrderAndFrames) {
    auto& board = plug();
    ASSERT_TRUE(install());
    EXPECT_EQ(board.state->grabs, 1);
    // A plain keyboard's scan code is not written on: it is missing from the expected output
    // below.
    board.send(EV_MSC, MSC_SCAN, 4);
    board.send(EV_KEY, KEY_A, 1);
    board.send(EV_KEY, KEY_B, 1);
    board.send(EV_SYN, SYN_REPORT, 0);
    board.release(KEY_A);
    board.release(KEY_B);

    // Seven entries: A, B and one syn for the shared frame, then a key and a syn for each of the
    // two releases.
    ASSERT_TRUE(waitForOutput(7));
    EXPECT_EQ(recording->take(),
              (Written{key(KEY_A, 1), key(KEY_B, 1), syn(), key(KEY_A, 0), syn(), key(KEY_B, 0), syn()}));
    const auto seen = this->seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].type, KeyboardEvent::keyDown);
    // Handlers see virtual key codes, not evdev ones: KEY_A is 0 and KEY_B is 11.
    EXPECT_EQ(seen[0].keycode, 0);
    EXPECT_EQ(seen[1].keycode, 11);
    EXPECT_EQ(seen[2].type, KeyboardEvent::keyUp);
    EXPECT_EQ(seen[3].keycode, 11);
}

TEST_F(EvdevTapTest, SuppressedKeysAreNotWrittenAndLeaveNoEmptyFrames) {
    decide = [](const KeyboardEvent& event) {
        // 122 is the virtual key of F1. Both its press and its release are swallowed.
        return event.keycode == 122 ? Verdict::suppress : Verdict::pass;
    };
    auto& board = plug();
    ASSERT_TRUE(install());
    board.press(KEY_F1);
    board.press(KEY_A);
    board.release(KEY_F1);
    board.release(KEY_A);

    ASSERT_TRUE(waitForOutput(4));
    // The four expected entries are already there; the extra wait gives a stray syn from the
    // swallowed F1 frames time to show up.
    settle();
    EXPECT_EQ(recording->take(), (Written{key(KEY_A, 1), syn(), key(KEY_A, 0), syn()}));
    EXPECT_EQ(seen().size(), 4u);
}

TEST_F(EvdevTapTest, RepeatsAreJudgedButNeverWritten) {
    auto& board = plug();
    ASSERT_TRUE(install());
    board.press(KEY_F5);
    // A repeat reaches the handler as a further keyDown with autorepeat set to 1, yet adds nothing
    // to the output: four events seen, but just one press and one release written.
    board.repeat(KEY_F5);
    board.repeat(KEY_F5);
    board.release(KEY_F5);

    ASSERT_TRUE(waitForOutput(4));
    settle();
    EXPECT_EQ(recording->take(), (Written{key(KEY_F5, 1), syn(), key(KEY_F5, 0), syn()}));
    const auto seen = this->seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].autorepeat, 0);
    EXPECT_EQ(seen[1].autorepeat, 1);
    EXPECT_EQ(seen[2].autorepeat, 1);
    EXPECT_EQ(seen[3].type, KeyboardEvent::keyUp);
}

TEST_F(EvdevTapTest, AReleaseReachesAKeyThatIsDownWhateverTheVerdict) {
    // A key that went down unmatched and came up matched must not stay down on the desktop.
    decide = [](const KeyboardEvent& event) {
        // Whether a release is written depends on whether the press was, not on this verdict. A
        // was written down, so its release goes out although it is suppressed; B was not, so its
        // release vanishes.
        return event.type == KeyboardEvent::keyUp ? Verdict::suppress : Verdict::pass;
    };
    auto& board = plug();
    ASSERT_TRUE(install());
    board.press(KEY_A);
    board.release(KEY_A);
    board.release(KEY_B);  // never down here: nothing to release

    ASSERT_TRUE(waitForOutput(4));
    settle();
    EXPECT_EQ(recording->take(), (Written{key(KEY_A, 1), syn(), key(KEY_A, 0), syn()}));
}

// The first swallowed repeat writes the release of A at once. The second repeat and the real
// release then find the key already up and add nothing, so the output is one press and one release
// for four events.
TEST_F(EvdevTapTest, ARepeatSwallowedAfterItsKeyPassedReleasesTheKey) {
    // The key went down unmatched; a modifier added since makes its repeats match.
    decide = [](const KeyboardEvent& event) {
        return event.autorepeat != 0 || event.type == KeyboardEvent::keyUp ? Verdict::suppress
                                                                           : Verdict::pass;
    };
    auto& board = plug();
    ASSERT_TRUE(install());
    board.press(KEY_A);
    board.repeat(KEY_A);
    board.repeat(KEY_A);
    board.release(KEY_A);

    // Waits on the events seen and not on the output, which is complete after the first repeat,
    // before the later events have had a chance to add something wrong.
    ASSERT_TRUE(waitForSeen(4));
    settle();
    EXPECT_EQ(recording->take(), (Written{key(KEY_A, 1), syn(), key(KEY_A, 0), syn()}));
}

TEST_F(EvdevTapTest, AReleaseJudgedToNeedANeutralKeyFollowsATapOfIt) {
    // Flags of 0 in a flagsChanged event mean that the last modifier has just been released, so
    // the press of Left Super passes plainly.
    decide = [](const KeyboardEvent& event) {
        return event.type == KeyboardEvent::flagsChanged && event.flags == 0 ? Verdict::passAfterNeutralTap
                                                                             : Verdict::pass;
    };
    auto& board = plug();
    ASSERT_TRUE(install());
    board.press(KEY_LEFTMETA);
    board.release(KEY_LEFTMETA);
    board.release(KEY_RIGHTALT);  // never down here: passes, without a neutral key

    ASSERT_TRUE(waitForSeen(3));
    settle();
    const unsigned neutral = VirtualKeyboard::neutralKey;
    // The neutral key goes down and up in two frames of its own, between the press and the release
    // of Left Super. The Right Alt release gets the same verdict, but with no press before it
    // there is nothing to break up, so it is written alone.
    EXPECT_EQ(recording->take(),
              (Written{key(KEY_LEFTMETA, 1), syn(), key(neutral, 1), syn(), key(neutral, 0), syn(),
                       key(KEY_LEFTMETA, 0), syn(), key(KEY_RIGHTALT, 0), syn()}));
}

TEST_F(EvdevTapTest, AKeyboardWithAKeyHeldIsGrabbedOnlyAfterTheRelease) {
    auto& board = plug();
    // Set before install(), as the tap looks for held keys before it grabs.
    board.state->keyHeld = true;
    ASSERT_TRUE(install()) << "a keyboard waiting for its release still counts";
    EXPECT_EQ(board.state->grabs, 0);
    board.repeat(KEY_ENTER);
    settle();
    EXPECT_TRUE(seen().empty()) << "events before the grab belong to the desktop";
    EXPECT_EQ(recording->size(), 0u);

    // The release is sent first and keyHeld cleared after it. Neither this release nor the repeat
    // above is judged, which is why KEY_B is the only event seen at the end.
    board.release(KEY_ENTER);
    board.state->keyHeld = false;
    ASSERT_TRUE(spinUntil([&] { return board.state->grabbed.load(); }));
    board.press(KEY_B);
    ASSERT_TRUE(waitForOutput(2));
    EXPECT_EQ(recording->take(), (Written{key(KEY_B, 1), syn()}));
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].keycode, 11);
}

TEST_F(EvdevTapTest, KeyboardsHeldByAnotherProgramAreSkipped) {
    auto& busy = plug();
    busy.state->grabResult = InputDevice::GrabResult::busy;
    auto& free = plug();
    ASSERT_TRUE(install());
    // Counts only keyboards really grabbed, so the busy one is left out although install()
    // succeeded.
    EXPECT_EQ(tap->grabbedCount(), 1u);
    EXPECT_TRUE(free.state->grabbed);
    EXPECT_FALSE(busy.state->grabbed);
}

// The program that held it may end (a second copy started at the same moment): the keyboard is ours then.
TEST_F(EvdevTapTest, AKeyboardHeldElsewhereIsGrabbedOnceItIsFreed) {
    auto& busy = plug();
    busy.state->grabResult = InputDevice::GrabResult::busy;
    plug();
    ASSERT_TRUE(install());
    EXPECT_EQ(tap->grabbedCount(), 1u);
    // What Diagnostics reports as a keyboard grab by another program, until it is over.
    EXPECT_EQ(tap->busyNodes().size(), 1u);
    // Nothing is announced through the hub here, so the tap has to try again by itself; the ten
    // seconds leave room for that.
    busy.state->grabResult = InputDevice::GrabResult::grabbed;
    EXPECT_TRUE(spinUntil([&] { return busy.state->grabbed.load(); }, 10s));
    // A wait of its own, since the fake's flag can change before the tap has updated its count.
    EXPECT_TRUE(spinUntil([&] { return tap->grabbedCount() == 2u; }, 10s));
    EXPECT_TRUE(tap->busyNodes().empty());
}

// An autostart before a wireless keyboard connects: the tap runs and takes the keyboard when it comes.
TEST_F(EvdevTapTest, WithNoKeyboardYetTheTapWaitsForOne) {
    // The only node at the start is busy, so install() has to succeed with nothing grabbed at all.
    auto& busy = plug();
    busy.state->grabResult = InputDevice::GrabResult::busy;
    ASSERT_TRUE(install());
    EXPECT_TRUE(tap->installed());
    EXPECT_EQ(tap->grabbedCount(), 0u);
    auto& later = plug();
    ASSERT_TRUE(spinUntil([&] { return later.state->grabbed.load(); }));
    later.press(KEY_Z);
    ASSERT_TRUE(waitForOutput(2));
    EXPECT_EQ(recording->take(), (Written{key(KEY_Z, 1), syn()}));
}

TEST_F(EvdevTapTest, InstallFailsWithoutTheVirtualKeyboard) {
    plug();
    recording->refuseOpen = true;
    EXPECT_FALSE(install());
    // A keyboard grabbed with no virtual keyboard to write to would be dead to the user, so a
    // failed install must leave it free.
    EXPECT_FALSE(keyboards[0].state->grabbed);
}

TEST_F(EvdevTapTest, RoutingGoesOnWhileTheMainThreadIsBusy) {
    // The main thread never gets back to its event loop here; keys are judged and written all the same.
    decide = [](const KeyboardEvent& event) {
        return event.keycode == 122 ? Verdict::suppress : Verdict::pass;
    };
    auto& board = plug();
    ASSERT_TRUE(install());
    // Each round is four events, giving 80 seen. Only the two for A are written, each with a syn,
    // which also makes 80 entries.
    for (int i = 0; i < 20; ++i) {
        board.press(KEY_F1);
        board.release(KEY_F1);
        board.press(KEY_A);
        board.release(KEY_A);
    }
    const auto end = std::chrono::steady_clock::now() + 30s;
    // A plain sleep loop, so that no Qt events are handled on the main thread while the keys go
    // through.
    while (recording->size() < 80 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(recording->size(), 80u);
    EXPECT_EQ(seen().size(), 80u);
    for (const auto& written : recording->take())
        EXPECT_NE(written, key(KEY_F1, 1)) << "the swallowed key stays swallowed";
}

TEST_F(EvdevTapTest, DroppedEventsAreAnnouncedBeforeTheResynchronisedState) {
    auto& board = plug();
    ASSERT_TRUE(install());
    board.press(KEY_A);
    // The handler is told of the gap through tapDisabledByTimeout, which writes nothing: three
    // events are seen, while the output is just the press and release of A.
    board.send(EV_SYN, SYN_DROPPED, 0);
    board.send(EV_KEY, KEY_A, 0);  // what the resync reports: A was released meanwhile
    board.send(EV_SYN, SYN_REPORT, 0);

    ASSERT_TRUE(waitForSeen(3));
    const auto seen = this->seen();
    EXPECT_EQ(seen[0].type, KeyboardEvent::keyDown);
    EXPECT_EQ(seen[1].type, KeyboardEvent::tapDisabledByTimeout);
    EXPECT_EQ(seen[2].type, KeyboardEvent::keyUp);
    ASSERT_TRUE(waitForOutput(4));
    EXPECT_EQ(recording->take(), (Written{key(KEY_A, 1), syn(), key(KEY_A, 0), syn()}));
}

// The handler marks the release, `settled` turns the mark into a shortcut queued on the main
// thread, and the poster writes it to the same virtual keyboard. If `settled` ran before the
// release was written out, the main thread could get its K in first.
TEST_F(EvdevTapTest, SettledComesAfterTheEventIsWrittenOut) {
    // A right-Alt tap fires on its release; a shortcut posted once that release settled must not
    // overtake it.
    UinputPoster poster(keyboard);
    std::atomic<bool> fire{false};
    decide = [&fire](const KeyboardEvent& event) {
        if (event.type == KeyboardEvent::flagsChanged && event.flags == 0)
            fire = true;
        return Verdict::pass;
    };
    settled = [&fire, &poster] {
        // Takes the mark and clears it in one step, so each release of the modifier posts one
        // shortcut and other events post none.
        if (!fire.exchange(false))
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&poster] {
                // Virtual key 40 is K, and 0xC0000 joins the control bit 0x40000 and the option
                // bit 0x80000, so Ctrl and Alt have to be held around it.
                poster.postKey(40, true, 0xC0000);
                poster.postKey(40, false, 0xC0000);
            },
            Qt::QueuedConnection);
    };
    // A reader slow to write the release gives the main thread every chance to overtake it.
    recording->beforeWrite = [](unsigned, unsigned code, int value) {
        // Slows only the release of Right Alt, and only off the main thread, which widens the gap
        // in which a shortcut sent too early would get ahead.
        if (code == KEY_RIGHTALT && value == 0 &&
            QThread::currentThread() != QCoreApplication::instance()->thread())
            std::this_thread::sleep_for(10ms);
    };
    auto& board = plug();
    ASSERT_TRUE(install());
    for (int round = 0; round < 5; ++round) {
        board.press(KEY_RIGHTALT);
        board.release(KEY_RIGHTALT);
        // K going up shows that the whole tap of K has been written, so its press is in the list
        // taken next.
        ASSERT_TRUE(spinUntil([&] {
            const auto written = recording->events();
            return std::find(written.begin(), written.end(), key(KEY_K, 0)) != written.end();
        }));
        const auto written = recording->take();
        const auto altUp = std::find(written.begin(), written.end(), key(KEY_RIGHTALT, 0));
        const auto kDown = std::find(written.begin(), written.end(), key(KEY_K, 1));
        ASSERT_NE(altUp, written.end());
        // Iterators into one vector compare by position, so the smaller one was written earlier.
        EXPECT_LT(altUp, kDown) << "round " << round;
        // The search stops at K's press, so Left Alt has to be pressed before it and not merely
        // somewhere in the list.
        EXPECT_NE(std::find(written.begin(), kDown, key(KEY_LEFTALT, 1)), kDown) << "round " << round;
    }
}

TEST_F(EvdevTapTest, RemoveReleasesTheGrabsAndEveryKeyStillDown) {
    auto& board = plug();
    ASSERT_TRUE(install());
    board.press(KEY_A);
    ASSERT_TRUE(waitForOutput(2));
    // Pressed on the virtual keyboard directly, so the tap never saw it from a real keyboard;
    // remove() has to release it all the same.
    keyboard->key(KEY_LEFTCTRL, 1);  // as a posted shortcut would hold it
    // Drops the presses, so what is taken after remove() was written by remove() itself.
    recording->take();

    tap->remove();
    const auto released = recording->take();
    ASSERT_FALSE(released.empty());
    // The order of the two releases is left open; what counts is that a syn ends them, because
    // without one the desktop would not act on them.
    EXPECT_EQ(released.back(), syn());
    EXPECT_NE(std::find(released.begin(), released.end(), key(KEY_A, 0)), released.end());
    EXPECT_NE(std::find(released.begin(), released.end(), key(KEY_LEFTCTRL, 0)), released.end());
    EXPECT_FALSE(board.state->grabbed);
    EXPECT_EQ(recording->closed, 1) << "the virtual keyboard is destroyed";
}

TEST_F(EvdevTapTest, AnUnpluggedKeyboardReleasesItsKeysAndTellsTheHandlerTheyWentWithIt) {
    auto& board = plug();
    // A second keyboard, so that one is still grabbed after the unplug and can show that the tap
    // goes on working.
    plug();
    ASSERT_TRUE(install());
    board.press(KEY_LEFTSHIFT);
    board.press(KEY_A);
    ASSERT_TRUE(waitForOutput(4));
    recording->take();
    board.unplug();

    // Both releases share one frame: two keys and one syn.
    ASSERT_TRUE(waitForOutput(3));
    settle();
    const auto released = recording->take();
    EXPECT_EQ(released.size(), 3u);
    const auto seen = this->seen();
    ASSERT_EQ(seen.size(), 4u);
    // A is reported up before Shift is, though Shift went down first.
    EXPECT_EQ(seen[2].type, KeyboardEvent::keyUp);
    EXPECT_EQ(seen[3].type, KeyboardEvent::flagsChanged);
    // The marker lets the handler tell these releases from ones a user made.
    EXPECT_EQ(seen[2].userData, deviceGoneMarker);
    EXPECT_EQ(seen[3].userData, deviceGoneMarker);
    EXPECT_EQ(tap->grabbedCount(), 1u);
    EXPECT_EQ(hub->forgotten, 1);

    keyboards[1].press(KEY_B);
    ASSERT_TRUE(waitForSeen(5));
    EXPECT_EQ(this->seen()[4].flags, 0u) << "the unplugged Shift no longer counts";
}

TEST_F(EvdevTapTest, TheDesktopsCapsLockReachesTheKeyboardsAndTheFlags) {
    auto& board = plug();
    auto& media = plug(DeviceRole::mediaKeys);
    ASSERT_TRUE(install());
    // The desktop sets LEDs on the virtual keyboard, so the tap has to pass the state on to the
    // real ones and also take it into its flags.
    recording->sendLed(LED_CAPSL, true);
    ASSERT_TRUE(spinUntil([&] {
        // The list of LEDs is filled on another thread, so it is read under the device's own lock.
        std::lock_guard guard(board.state->mutex);
        return !board.state->ledsSet.empty();
    }));
    EXPECT_EQ(board.state->ledsSet.front(), std::make_pair(unsigned{LED_CAPSL}, true));
    EXPECT_TRUE(media.state->ledsSet.empty()) << "hot-key nodes have no LEDs";

    board.press(KEY_A);
    media.press(KEY_VOLUMEUP);
    ASSERT_TRUE(waitForSeen(2));
    const auto seen = this->seen();
    // 0x10000 is the Caps Lock bit. No Caps Lock key was pressed, so it can only come from the
    // LED.
    EXPECT_EQ(seen[0].flags, 0x10000u);
    EXPECT_EQ(seen[1].type, KeyboardEvent::systemDefined);
    // Type 0, Volume Up, in the upper bits, then 0x0A for a press and 0 for no repeat.
    EXPECT_EQ(seen[1].data1, 0x0A00);
}

TEST_F(EvdevTapTest, TheCapsLockLedOfTheFirstKeyboardSeedsTheFlags) {
    auto& board = plug();
    // Set before install(), because the starting state is read from the keyboard when the tap
    // takes it.
    board.state->capsLed = true;
    ASSERT_TRUE(install());
    board.press(KEY_A);
    ASSERT_TRUE(waitForSeen(1));
    EXPECT_EQ(seen()[0].flags, 0x10000u);
}

// A node with more than keys (a laptop's extra-buttons node with its lid switch, a keyboard cover with
// its touchpad): what is no keyboard key goes to its mirror unchanged, frame by frame.
class MirroredNodeTest : public EvdevTapTest {
  protected:
    FakeKeyboard& plugMirrored(DeviceRole role = DeviceRole::keyboard) {
        auto& node = keyboards.emplace_back("/dev/input/event" + std::to_string(keyboards.size()), role);
        // Both fields are set before the hub announces the node, as a running tap may open it at
        // once.
        node.state->needsMirror = true;
        node.state->mirror = mirror;
        hub->plug(node.device());
        return node;
    }
    bool waitForMirror(std::size_t count) {
        return spinUntil([&] { return mirror->size() >= count; });
    }

    // Kept apart from `recording`, so a test can tell what went to the mirror from what went to
    // the virtual keyboard.
    std::shared_ptr<Recording> mirror = std::make_shared<Recording>();
};

TEST_F(MirroredNodeTest, SwitchesPointerAndButtonsGoToTheMirrorAndKeysAreRouted) {
    decide = [](const KeyboardEvent& event) {
        return event.keycode == 122 ? Verdict::suppress : Verdict::pass;  // F1
    };
    auto& node = plugMirrored();
    ASSERT_TRUE(install());
    ASSERT_EQ(node.state->mirrorsOpened, 1);

    node.send(EV_SW, SW_LID, 1);
    node.send(EV_SYN, SYN_REPORT, 0);
    node.send(EV_REL, REL_X, 5);
    node.send(EV_REL, REL_Y, -3);
    node.send(EV_MSC, MSC_SCAN, 0x90001);
    // Sent as EV_KEY like a key, but a mouse button is no keyboard key, so it goes to the mirror
    // together with the scan code ahead of it.
    node.send(EV_KEY, BTN_LEFT, 1);
    node.send(EV_SYN, SYN_REPORT, 0);
    node.press(KEY_F1);  // swallowed: nothing of its frame anywhere
    node.release(KEY_F1);
    node.press(KEY_A);                     // its scan code is dropped, the key routed
    node.send(EV_MSC, MSC_SCAN, 0xc00e2);  // a scan code with no key code goes on as it is
    node.send(EV_SYN, SYN_REPORT, 0);

    // Nine entries: two for the lid frame, five for the pointer frame and two for the lone scan
    // code. The frames of F1 and A leave nothing here, not even a syn.
    ASSERT_TRUE(waitForMirror(9));
    ASSERT_TRUE(waitForOutput(2));
    settle();
    EXPECT_EQ(mirror->take(),
              (Written{event(EV_SW, SW_LID, 1), syn(), event(EV_REL, REL_X, 5), event(EV_REL, REL_Y, -3),
                       event(EV_MSC, MSC_SCAN, 0x90001), event(EV_KEY, BTN_LEFT, 1), syn(),
                       event(EV_MSC, MSC_SCAN, 0xc00e2), syn()}));
    EXPECT_EQ(recording->take(), (Written{key(KEY_A, 1), syn()}));
    EXPECT_EQ(seen().size(), 3u) << "only keyboard keys are judged";
}

// The copy starts with every switch off; a lid closed before the start must read closed there.
TEST_F(MirroredNodeTest, TheMirrorStartsWithTheSwitchesAsTheyAre) {
    auto& node = plugMirrored(DeviceRole::mediaKeys);
    node.state->switchesOn = {SW_LID, SW_TABLET_MODE};
    ASSERT_TRUE(install());
    // Taken without waiting, so the switches must have been written by the time install() returns.
    // They share one frame.
    EXPECT_EQ(mirror->take(), (Written{event(EV_SW, SW_LID, 1), event(EV_SW, SW_TABLET_MODE, 1), syn()}));
}

// Losing a lid switch or a touchpad is worse than losing a remap: without a mirror the node stays the
// desktop's, and is not tried again until it is plugged anew.
TEST_F(MirroredNodeTest, ANodeWhoseMirrorCannotBeMadeIsLeftToTheDesktop) {
    auto& node = plugMirrored();
    // Takes effect because nothing opens the node before install().
    node.state->mirror = nullptr;
    auto& plain = plug();
    ASSERT_TRUE(install());
    EXPECT_TRUE(plain.state->grabbed);
    settle();
    // Zero grabs, so the tap gives up on the node before it ever takes it from the desktop.
    EXPECT_EQ(node.state->grabs, 0);
    EXPECT_EQ(hub->forgotten, 0);
}

}  // namespace
}  // namespace corvantis
