#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct libevdev;

namespace corvantis::vmtest {

using std::chrono::milliseconds;

// One key event as a reader of the node saw it, stamped by the kernel (CLOCK_MONOTONIC, ns).
struct KeyRecord {
    unsigned code = 0;
    int value = 0;
    std::int64_t kernelTime = 0;
    // The keys down on the node right after this event.
    std::set<unsigned> downAfter;
};

// Reads one evdev node the way a desktop would, without grabbing it, and keeps what it saw. Key
// auto-repeats (value 2) that the kernel makes for a held key are dropped: only presses and releases
// say whether anything is stuck.
class KeyStream {
  public:
    // Opens the node at `path`; nothing when it cannot be opened.
    static std::unique_ptr<KeyStream> open(const std::string& path);
    // Waits up to `timeout` for a node whose device has this name and is not in `except`.
    static std::unique_ptr<KeyStream> openByName(const std::string& name, milliseconds timeout,
                                                 const std::set<std::string>& except = {});
    ~KeyStream();

    KeyStream(const KeyStream&) = delete;
    KeyStream& operator=(const KeyStream&) = delete;

    const std::string& path() const { return path_; }

    // Collects key events until `count` have arrived (or `timeout` ran out), then goes on for
    // `quiet` to catch anything that should not be there.
    std::vector<KeyRecord> collect(std::size_t count, milliseconds timeout, milliseconds quiet);
    // Collects until an event with this code and value arrived (or the time runs out).
    std::vector<KeyRecord> collectUntil(unsigned code, int value, milliseconds timeout);
    // Drops everything pending, waiting `quiet` for stragglers.
    void drain(milliseconds quiet);

    // Keys down according to the events read so far.
    const std::set<unsigned>& down() const { return down_; }
    // Keys the kernel holds down on the node right now (EVIOCGKEY); nothing once the node is gone.
    std::optional<std::set<unsigned>> kernelDown() const;
    // The device was removed.
    bool gone() const { return gone_; }

  private:
    KeyStream(int fd, libevdev* device, std::string path);
    // Reads what is pending, waiting at most `wait` for the first event.
    void pump(milliseconds wait, std::vector<KeyRecord>& into);

    int fd_;
    libevdev* device_;
    std::string path_;
    std::set<unsigned> down_;
    bool gone_ = false;
};

// "+C -C": presses and releases by key name, in order.
std::string describe(const std::vector<KeyRecord>& records);
std::string keyName(unsigned code);
std::string describeKeys(const std::set<unsigned>& keys);

// Nanoseconds on CLOCK_MONOTONIC, the clock the readers' timestamps use.
std::int64_t monotonicNow();

}  // namespace corvantis::vmtest
