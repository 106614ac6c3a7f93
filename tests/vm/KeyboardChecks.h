#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CheckList.h"
#include "KeyStream.h"
#include "PhysicalKeyboard.h"
#include "Rule.h"

namespace corvantis::vmtest {

class GuestSession;
class ServiceGuest;

// The checks of the keyboard path, run on a thread of their own while the main thread runs the
// engine: they type on uinput keyboards that the kernel takes for hardware and read what comes out
// of the program's virtual keyboard, as a desktop would.
class KeyboardChecks {
  public:
    KeyboardChecks(GuestSession& session, CheckList& checks, std::string self, ServiceGuest& service);
    ~KeyboardChecks();

    void run();

  private:
    struct Rules {
        Rule copy;     // F1 → copy (the desktop's Ctrl+C)
        Rule tap;      // right-Alt tap → a recorded shortcut, Ctrl+Alt+K
        Rule shifted;  // Shift+F2 → paste (Ctrl+V)
        Rule media;    // Next Track → Play/Pause
        Rule step;     // F5 → volume up, which repeats while held
        Rule super;    // Super+F6 → volume down, which repeats while held
    };

    bool startTap();
    void heldKeyAtStart();
    void matchedKeysSwallowed();
    void unmatchedKeysPassInOrder();
    void rightAltTap();
    void autoRepeat();
    void loneModifierTaps();
    void repeatIntoARule();
    void mediaKeys();
    void exactModifiers();
    void recording();
    void emergencyPause();
    void hotPlug();
    void unplugMidHold();
    struct Burst {
        std::vector<KeyRecord> got;
        std::string expected;
        // Largest write-to-output delay, and the kernel time of the last output; 0 unless all came out.
        std::int64_t worst = 0;
        std::int64_t lastOut = 0;
    };

    void stalledMainThread();
    void hungSoundServer();
    void routingDuringStall(const std::string& cause, const std::function<void()>& stall);
    Burst typeFast(int taps);
    void latency();
    void stopLeavesNoKeyDown();
    void directLatency();
    void killLeavesNoKeyDown();

    // Types `probe` on the keyboard until it comes out of `output`: the tap reads the device.
    bool waitUntilTapped(PhysicalKeyboard& keyboard, KeyStream& output, std::chrono::milliseconds timeout);
    // The shortcut `key` came out once, with exactly `modifiers` down around it.
    bool postedExactly(const std::vector<KeyRecord>& records, unsigned key,
                       const std::set<unsigned>& modifiers, std::string& detail) const;
    int matches(const Rule& rule) const;
    std::vector<KeyRecord> output(std::size_t count);
    bool expectOutput(std::string_view name, std::size_t count, const std::string& expected);
    std::vector<std::int64_t> measure(KeyStream& stream, int presses);
    void report(const std::string& what, std::vector<std::int64_t> samples);

    GuestSession& session_;
    CheckList& checks_;
    ServiceGuest& service_;
    std::string self_;
    Rules rules_;
    std::unique_ptr<PhysicalKeyboard> keyboard_;
    // The keyboard's own node as the desktop reads it: silent while the tap holds the grab.
    std::unique_ptr<KeyStream> direct_;
    // The program's virtual keyboard.
    std::unique_ptr<KeyStream> virtual_;
    std::int64_t tapMedian_ = 0;
};

}  // namespace corvantis::vmtest
