/*
 * Finds evdev nodes by name, reads them through libevdev and turns key presses and releases into
 * records that carry the set of keys held at that moment. Reading goes through pump, which the
 * collecting methods call again and again against a steady-clock deadline. The held set lives on
 * between calls, so a press read in one call is still down in the next until its release is read.
 * Once the device has gone, reads return at once.
 */
#include "KeyStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <thread>

namespace corvantis::vmtest {
namespace {

using Clock = std::chrono::steady_clock;

// Widened before multiplying so that the product is made in 64 bits: 2 s and 5 µs give
// 2,000,005,000 ns.
std::int64_t nanoseconds(const input_event& event) {
    return static_cast<std::int64_t>(event.input_event_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(event.input_event_usec) * 1'000;
}

std::vector<std::string> eventNodes() {
    std::vector<std::string> nodes;
    DIR* dir = ::opendir("/dev/input");
    if (!dir)
        return nodes;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.starts_with("event"))
            nodes.push_back("/dev/input/" + name);
    }
    ::closedir(dir);
    return nodes;
}

std::string deviceName(const std::string& node) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::array<char, 256> name{};
    // One byte less than the array is offered, so the last zero stays and the name is terminated
    // even when it is cut.
    const int got = ::ioctl(fd, EVIOCGNAME(name.size() - 1), name.data());
    ::close(fd);
    return got > 0 ? std::string(name.data()) : std::string();
}

}  // namespace

std::int64_t monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string keyName(unsigned code) {
    const char* name = libevdev_event_code_get_name(EV_KEY, code);
    // A code libevdev has no name for keeps its number, so 999 becomes KEY999.
    if (!name)
        return "KEY" + std::to_string(code);
    std::string text = name;
    return text.starts_with("KEY_") ? text.substr(4) : text;
}

std::string describe(const std::vector<KeyRecord>& records) {
    std::string text;
    for (const KeyRecord& record : records) {
        if (!text.empty())
            text += ' ';
        text += (record.value ? '+' : '-') + keyName(record.code);
    }
    return text;
}

std::string describeKeys(const std::set<unsigned>& keys) {
    std::string text = "{";
    // A size above 1 means something follows the brace already. The set is sorted by code, so
    // equal sets give equal text.
    for (unsigned code : keys)
        text += (text.size() > 1 ? " " : "") + keyName(code);
    return text + "}";
}

std::unique_ptr<KeyStream> KeyStream::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Kernel timestamps on the same clock as monotonicNow(), so both ends of a latency compare.
    int clock = CLOCK_MONOTONIC;
    ::ioctl(fd, EVIOCSCLOCKID, &clock);
    libevdev* device = nullptr;
    if (libevdev_new_from_fd(fd, &device) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<KeyStream>(new KeyStream(fd, device, path));
}

std::unique_ptr<KeyStream> KeyStream::openByName(const std::string& name, milliseconds timeout,
                                                 const std::set<std::string>& except) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The directory is scanned before the deadline is looked at, so even a zero timeout
        // searches once. A node that matches but cannot be opened ends the search with nothing.
        for (const std::string& node : eventNodes()) {
            if (!except.contains(node) && deviceName(node) == name)
                return open(node);
        }
        if (Clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

KeyStream::KeyStream(int fd, libevdev* device, std::string path)
    : fd_(fd), device_(device), path_(std::move(path)) {}

KeyStream::~KeyStream() {
    // libevdev does not close the descriptor it was given, so that is done separately, after the
    // free.
    libevdev_free(device_);
    ::close(fd_);
}

// Appends to `into` without clearing it. Only the first event is waited for; after that it reads
// until nothing is pending.
void KeyStream::pump(milliseconds wait, std::vector<KeyRecord>& into) {
    if (gone_)
        return;
    pollfd ready{.fd = fd_, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0)
        return;
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        input_event event{};
        const int status = libevdev_next_event(device_, flags, &event);
        if (status == LIBEVDEV_READ_STATUS_SYNC) {
            // The reader fell behind; take the kernel's state as it is now.
            flags = LIBEVDEV_READ_FLAG_SYNC;
            continue;
        }
        if (status == -EAGAIN && flags == LIBEVDEV_READ_FLAG_SYNC) {
            flags = LIBEVDEV_READ_FLAG_NORMAL;
            continue;
        }
        if (status == -ENODEV) {
            gone_ = true;
            return;
        }
        if (status != LIBEVDEV_READ_STATUS_SUCCESS)
            return;
        if (event.type != EV_KEY || event.value == 2)
            continue;
        // The held set changes before it is copied into the record, so a press lists its own key
        // in downAfter and a release does not.
        if (event.value)
            down_.insert(event.code);
        else
            down_.erase(event.code);
        into.push_back(KeyRecord{event.code, event.value, nanoseconds(event), down_});
    }
}

// `count` is a goal and not a limit: one pump can bring more. With a count of 0 the first loop is
// skipped and only the quiet period is read. That period starts when the first loop ends, so a
// call can last `timeout` plus `quiet`.
std::vector<KeyRecord> KeyStream::collect(std::size_t count, milliseconds timeout, milliseconds quiet) {
    std::vector<KeyRecord> records;
    const auto deadline = Clock::now() + timeout;
    while (records.size() < count && !gone_) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left <= milliseconds(0))
            break;
        pump(left, records);
    }
    const auto quietEnd = Clock::now() + quiet;
    while (!gone_) {
        const auto left = std::chrono::duration_cast<milliseconds>(quietEnd - Clock::now());
        if (left <= milliseconds(0))
            break;
        pump(left, records);
    }
    return records;
}

// Looks only at events read by this call. Events that came in the same pump after the match are
// returned too.
std::vector<KeyRecord> KeyStream::collectUntil(unsigned code, int value, milliseconds timeout) {
    std::vector<KeyRecord> records;
    const auto deadline = Clock::now() + timeout;
    const auto matched = [&] {
        return std::any_of(records.begin(), records.end(),
                           [&](const KeyRecord& r) { return r.code == code && r.value == value; });
    };
    while (!matched() && !gone_) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left <= milliseconds(0))
            break;
        pump(left, records);
    }
    return records;
}

void KeyStream::drain(milliseconds quiet) {
    std::vector<KeyRecord> ignored;
    collect(0, milliseconds(0), quiet);
    // With a `quiet` of 0 the call above reads nothing, so this pump is what empties the queue.
    // Dropped events still update the held set.
    pump(milliseconds(0), ignored);
}

std::optional<std::set<unsigned>> KeyStream::kernelDown() const {
    std::array<unsigned char, KEY_CNT / 8 + 1> bits{};
    if (gone_ || ::ioctl(fd_, EVIOCGKEY(bits.size()), bits.data()) < 0)
        return std::nullopt;
    std::set<unsigned> keys;
    for (unsigned code = 0; code < KEY_CNT; ++code) {
        // One bit per key code, low bit first: KEY_A is 30, so it is bit 6 of byte 3.
        if (bits[code / 8] & (1u << (code % 8)))
            keys.insert(code);
    }
    return keys;
}

}  // namespace corvantis::vmtest
