#pragma once

// Stand-ins for the kernel side of the keyboard tap: keyboards fed through pipes, a device folder the
// test plugs them into, and a virtual keyboard that records what it is sent.

#include <fcntl.h>
#include <linux/input.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "input/DeviceDirectory.h"
#include "input/InputDevice.h"
#include "input/OutputDevice.h"

namespace corvantis::testing {

// The one application object of the test program (GUI, since the in-window monitor needs key events).
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own statics may already be gone, and the object stays reachable.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Runs the main thread's queued calls until `done` holds or the time is up.
template <typename Predicate>
bool spinUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

struct Recording;

// What the test controls and observes of one fake device, shared with the device object the reader owns.
struct DeviceState {
    // The device sends more than keys; its mirror records into `mirror` (none: it cannot be made).
    std::atomic<bool> needsMirror{false};
    std::shared_ptr<Recording> mirror;
    std::atomic<int> mirrorsOpened{0};
    std::vector<unsigned> switchesOn;
    std::atomic<bool> keyHeld{false};
    std::atomic<InputDevice::GrabResult> grabResult{InputDevice::GrabResult::grabbed};
    std::atomic<int> grabs{0};
    std::atomic<int> ungrabs{0};
    std::atomic<bool> grabbed{false};
    std::atomic<bool> capsLed{false};
    std::mutex mutex;
    std::vector<std::pair<unsigned, bool>> ledsSet;
};

// A device whose events arrive through a pipe.
class PipeDevice : public InputDevice {
  public:
    PipeDevice(std::string path, DeviceRole role, int readFd, std::shared_ptr<DeviceState> state)
        : path_(std::move(path)), role_(role), fd_(readFd), state_(std::move(state)) {}
    ~PipeDevice() override { ::close(fd_); }

    int fd() const override { return fd_; }
    std::string path() const override { return path_; }
    DeviceRole role() const override { return role_; }
    ReadStatus next(input_event& event) override {
        const ssize_t got = ::read(fd_, &event, sizeof event);
        if (got == static_cast<ssize_t>(sizeof event))
            return ReadStatus::event;
        return got == 0 ? ReadStatus::gone : ReadStatus::empty;
    }
    bool anyKeyDown() override { return state_->keyHeld; }
    GrabResult grab() override {
        ++state_->grabs;
        const auto result = state_->grabResult.load();
        state_->grabbed = result == GrabResult::grabbed;
        return result;
    }
    void ungrab() override {
        ++state_->ungrabs;
        state_->grabbed = false;
    }
    bool ledOn(unsigned led) override { return led == LED_CAPSL && state_->capsLed; }
    bool needsMirror() const override { return state_->needsMirror; }
    std::unique_ptr<OutputDevice> openMirror() override;
    std::vector<unsigned> switchesOn() override {
        std::lock_guard guard(state_->mutex);
        return state_->switchesOn;
    }
    void setLed(unsigned led, bool on) override {
        std::lock_guard guard(state_->mutex);
        state_->ledsSet.emplace_back(led, on);
    }

  private:
    std::string path_;
    DeviceRole role_;
    int fd_;
    std::shared_ptr<DeviceState> state_;
};

// The test's end of a fake keyboard: writes events, and unplugs it by closing the pipe.
class FakeKeyboard {
  public:
    explicit FakeKeyboard(std::string path, DeviceRole role = DeviceRole::keyboard)
        : path_(std::move(path)), role_(role), state(std::make_shared<DeviceState>()) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            std::abort();
        readFd_ = fds[0];
        writeFd_ = fds[1];
    }
    ~FakeKeyboard() { unplug(); }

    // The device for the reader; once only.
    std::unique_ptr<InputDevice> device() {
        return std::make_unique<PipeDevice>(path_, role_, readFd_, state);
    }

    void send(unsigned type, unsigned code, int value) {
        input_event event{};
        event.type = static_cast<std::uint16_t>(type);
        event.code = static_cast<std::uint16_t>(code);
        event.value = value;
        [[maybe_unused]] auto written = ::write(writeFd_, &event, sizeof event);
    }
    // One frame: scan code, key, report, as a real keyboard sends it.
    void key(unsigned code, int value) {
        send(EV_MSC, MSC_SCAN, 0x70004);
        send(EV_KEY, code, value);
        send(EV_SYN, SYN_REPORT, 0);
    }
    void press(unsigned code) { key(code, 1); }
    void release(unsigned code) { key(code, 0); }
    void repeat(unsigned code) { key(code, 2); }
    void unplug() {
        if (writeFd_ >= 0)
            ::close(writeFd_);
        writeFd_ = -1;
    }

  private:
    std::string path_;
    DeviceRole role_;
    int readFd_ = -1;
    int writeFd_ = -1;

  public:
    std::shared_ptr<DeviceState> state;
};

// The device folder: hands out what the test plugs in and wakes the reader like inotify would.
class FakeDirectory : public DeviceDirectory {
  public:
    struct Hub {
        Hub() : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
        ~Hub() { ::close(wakeFd); }
        void plug(std::unique_ptr<InputDevice> device) {
            {
                std::lock_guard guard(mutex);
                pending.push_back(std::move(device));
            }
            const std::uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
        }
        int wakeFd;
        std::mutex mutex;
        std::vector<std::unique_ptr<InputDevice>> pending;
        std::atomic<int> forgotten{0};
    };

    explicit FakeDirectory(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    std::vector<std::unique_ptr<InputDevice>> scan() override {
        std::lock_guard guard(hub_->mutex);
        return std::exchange(hub_->pending, {});
    }
    int watchFd() const override { return hub_->wakeFd; }
    void drainWatch() override {
        std::uint64_t count = 0;
        [[maybe_unused]] auto got = ::read(hub_->wakeFd, &count, sizeof count);
    }
    void forget(const InputDevice&) override { ++hub_->forgotten; }

  private:
    std::shared_ptr<Hub> hub_;
};

// What reached the virtual keyboard, in order; the test can also send it desktop feedback (LEDs).
struct Recording {
    struct Written {
        unsigned type;
        unsigned code;
        int value;
        std::chrono::steady_clock::time_point at;
        friend bool operator==(const Written& a, const Written& b) {
            return a.type == b.type && a.code == b.code && a.value == b.value;
        }
    };

    Recording() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            std::abort();
        feedbackRead = fds[0];
        feedbackWrite = fds[1];
    }
    ~Recording() {
        ::close(feedbackRead);
        ::close(feedbackWrite);
    }

    std::vector<Written> events() {
        std::lock_guard guard(mutex);
        return written;
    }
    // The events as (type, code, value) without times, for comparisons.
    std::vector<Written> take() {
        std::lock_guard guard(mutex);
        return std::exchange(written, {});
    }
    std::size_t size() {
        std::lock_guard guard(mutex);
        return written.size();
    }
    void sendLed(unsigned led, bool on) {
        input_event event{};
        event.type = EV_LED;
        event.code = static_cast<std::uint16_t>(led);
        event.value = on ? 1 : 0;
        [[maybe_unused]] auto sent = ::write(feedbackWrite, &event, sizeof event);
    }

    std::mutex mutex;
    std::vector<Written> written;
    std::function<void()> onWrite;
    // Runs before the write is recorded, on the writing thread (to slow one writer down).
    std::function<void(unsigned type, unsigned code, int value)> beforeWrite;
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
    std::atomic<bool> refuseOpen{false};
    int feedbackRead;
    int feedbackWrite;
};

class RecordingOutput : public OutputDevice {
  public:
    explicit RecordingOutput(std::shared_ptr<Recording> recording) : recording_(std::move(recording)) {
        ++recording_->opened;
    }
    ~RecordingOutput() override { ++recording_->closed; }

    bool write(unsigned type, unsigned code, int value) override {
        if (recording_->beforeWrite)
            recording_->beforeWrite(type, code, value);
        {
            std::lock_guard guard(recording_->mutex);
            recording_->written.push_back({type, code, value, std::chrono::steady_clock::now()});
        }
        if (recording_->onWrite)
            recording_->onWrite();
        return true;
    }
    int feedbackFd() const override { return recording_->feedbackRead; }
    bool readFeedback(input_event& event) override {
        return ::read(recording_->feedbackRead, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
    }

  private:
    std::shared_ptr<Recording> recording_;
};

// A virtual keyboard factory writing into `recording`.
inline auto recordingFactory(std::shared_ptr<Recording> recording) {
    return [recording]() -> std::unique_ptr<OutputDevice> {
        if (recording->refuseOpen)
            return nullptr;
        return std::make_unique<RecordingOutput>(recording);
    };
}

inline std::unique_ptr<OutputDevice> PipeDevice::openMirror() {
    if (!state_->mirror)
        return nullptr;
    ++state_->mirrorsOpened;
    return std::make_unique<RecordingOutput>(state_->mirror);
}

inline void PrintTo(const Recording::Written& written, std::ostream* out) {
    *out << "{" << written.type << ", " << written.code << ", " << written.value << "}";
}

inline Recording::Written key(unsigned code, int value) {
    return {EV_KEY, code, value, {}};
}
inline Recording::Written syn() {
    return {EV_SYN, SYN_REPORT, 0, {}};
}
inline Recording::Written event(unsigned type, unsigned code, int value) {
    return {type, code, value, {}};
}

}  // namespace corvantis::testing
