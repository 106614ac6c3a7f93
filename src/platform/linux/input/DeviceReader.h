#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KeyboardEvent.h"
#include "input/DeviceDirectory.h"
#include "input/KeyTranslator.h"
#include "input/ReaderHook.h"
#include "input/VirtualKeyboard.h"

namespace corvantis {

// The tap's device side, on a thread of its own: reads every keyboard, asks `judge` about each key
// event (called right here, on this thread), and writes what passes to the virtual keyboard in the
// same SYN-framed order. When the kernel dropped a device's events (its buffer overflowed), `judge`
// hears one tap-disabled event before the resynchronised state comes in. A device is grabbed only once none
// of its keys is held, so the desktop never misses a release. Auto-repeats are judged but never written: the
// virtual keyboard repeats by itself. Whatever else a node sends (switches, pointer motion and buttons,
// MSC events other than a keyboard key's scan code) goes on unchanged, frame by frame, through the
// node's mirror: a copy of it made before the grab.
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

    // Opens the virtual keyboard and the devices, grabs the idle ones and starts the thread, which waits
    // for keyboards plugged in later. False, with no device left open, when the virtual keyboard cannot
    // be made.
    bool start();
    // Ends the thread, releases every grab and every key this reader left down on the virtual keyboard.
    void stop();

    // Waited for beside the devices (not owned; must outlive the reader). Before start().
    void setHook(ReaderHook* hook) { hook_ = hook; }

    // Modifier roles of the session's layout, followed from the next event on. Before start().
    void followModifierRoles(std::shared_ptr<const ModifierRoleBoard> board) {
        translator_.followRoles(std::move(board));
    }

    // Devices grabbed right now; for diagnostics and tests.
    std::size_t grabbedCount() const { return grabbed_.load(); }

    enum class NodeState { grabbed, waiting, busy };
    // Each node the reader has open, by path; any thread.
    std::map<std::string, NodeState> nodes() const;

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
        // Where the rest of the node's events go; made before the grab.
        std::unique_ptr<OutputDevice> mirror;
        bool mirrorFrameWritten = false;
        // A scan code waits for the key of its frame: it goes with a button to the mirror, and is
        // dropped with a keyboard key, whose code alone reaches the virtual keyboard.
        std::optional<int> pendingScan;
        // Its mirror could not be made, so it stays the desktop's; not looked at again until replugged.
        bool declined = false;
    };

    void run();
    void adopt(std::vector<std::unique_ptr<InputDevice>> devices);
    void tryGrab(Source& source);
    void service(Source& source);
    void handle(Source& source, const input_event& event);
    void handleKey(Source& source, unsigned code, int value);
    void toMirror(Source& source, unsigned type, unsigned code, int value);
    void endFrame(Source& source);
    void flushOutputs();
    bool prepareMirror(Source& source);
    void seedMirror(Source& source);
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
    ReaderHook* hook_ = nullptr;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<std::size_t> grabbed_{0};
    mutable std::mutex nodesMutex_;
    std::map<std::string, NodeState> nodes_;
};

}  // namespace corvantis
