#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "DeviceDirectory.h"
#include "KeyTranslator.h"
#include "KeyboardEvent.h"
#include "VirtualKeyboard.h"

namespace corvantis {

// The tap's device side, on a thread of its own: reads every keyboard, asks `judge` about each key
// event (called right here, on this thread), and writes what passes to the virtual keyboard in the
// same SYN-framed order. When the kernel dropped a device's events (its buffer overflowed), `judge`
// hears one tap-disabled event before the resynchronised state comes in. A device is grabbed only once none
// of its keys is held, so the desktop never misses a release. Auto-repeats are judged but never written: the
// virtual keyboard repeats by itself.
class DeviceReader {
  public:
    using Judge = std::function<Verdict(const KeyboardEvent&)>;
    // Told after each judged event has been written out or dropped.
    using Settled = std::function<void()>;

    DeviceReader(
        std::unique_ptr<DeviceDirectory> directory, std::shared_ptr<VirtualKeyboard> keyboard, Judge judge,
        Settled settled = [] {});
    ~DeviceReader();

    DeviceReader(const DeviceReader&) = delete;
    DeviceReader& operator=(const DeviceReader&) = delete;

    // Opens the virtual keyboard and the devices, grabs the idle ones and starts the thread. False, with no
    // device left open, when no keyboard is grabbed or waiting to be (none there, or all held elsewhere).
    bool start();
    // Ends the thread, releases every grab and every key this reader left down on the virtual keyboard.
    void stop();

    // Modifier roles of the session's layout, followed from the next event on. Before start().
    void followModifierRoles(std::shared_ptr<const ModifierRoleBoard> board) {
        translator_.followRoles(std::move(board));
    }

    // Devices grabbed right now; for diagnostics and tests.
    std::size_t grabbedCount() const { return grabbed_.load(); }

  private:
    struct Source {
        std::unique_ptr<InputDevice> device;
        bool grabbed = false;
        bool gone = false;
        // Held by another program: looked at again from time to time, since that program may end.
        bool busy = false;
        std::chrono::steady_clock::time_point retryAt{};
        // Keys this device holds down, so that a device that goes away releases them.
        std::set<unsigned> held;
        bool frameWritten = false;
    };

    void run();
    void adopt(std::vector<std::unique_ptr<InputDevice>> devices);
    void tryGrab(Source& source);
    void service(Source& source);
    void handle(Source& source, const input_event& event);
    void handleKey(Source& source, unsigned code, int value);
    void announceDropped();
    void copyLeds();
    void drop(Source& source);
    void pruneGone();
    void updateGrabbedCount();
    bool anyWaiting() const;
    bool anyBusy() const;
    int pollTimeout() const;

    std::unique_ptr<DeviceDirectory> directory_;
    std::shared_ptr<VirtualKeyboard> keyboard_;
    Judge judge_;
    Settled settled_;
    KeyTranslator translator_;
    std::vector<std::unique_ptr<Source>> sources_;
    // LED state the desktop last set, applied to every keyboard as it is grabbed.
    std::vector<std::pair<unsigned, bool>> leds_;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<std::size_t> grabbed_{0};
};

}  // namespace corvantis
