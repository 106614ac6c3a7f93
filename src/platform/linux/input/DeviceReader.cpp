#include "input/DeviceReader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "input/KeyboardKeys.h"

namespace corvantis {
namespace {

// While a device waits for its keys to be released, the reader looks again this often even if the
// device reports nothing (the release may have been read before the wait began).
constexpr int kRetryMilliseconds = 50;
// How often a keyboard that another program holds is tried again.
constexpr auto kBusyRetry = std::chrono::seconds(1);

// Reads and drops what the device has queued; false when it went away.
bool discardPending(InputDevice& device) {
    input_event discarded{};
    InputDevice::ReadStatus status;
    while ((status = device.next(discarded)) == InputDevice::ReadStatus::event) {
    }
    return status != InputDevice::ReadStatus::gone;
}

}  // namespace

DeviceReader::DeviceReader(std::unique_ptr<DeviceDirectory> directory,
                           std::shared_ptr<VirtualKeyboard> keyboard, Judge judge, Settled settled)
    : directory_(std::move(directory)),
      keyboard_(std::move(keyboard)),
      judge_(std::move(judge)),
      settled_(std::move(settled)) {}

DeviceReader::~DeviceReader() {
    stop();
}

bool DeviceReader::start() {
    stop();
    if (!keyboard_->open())
        return false;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        return false;
    adopt(directory_->scan());
    thread_ = std::thread([this] { run(); });
    return true;
}

void DeviceReader::stop() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    // The desktop gets every key up and every device back first; taking the mirrors down (tens of
    // milliseconds each under emulation) comes after.
    keyboard_->releaseAll();
    for (auto& source : sources_) {
        if (source->grabbed && !source->gone) {
            source->device->ungrab();
            source->grabbed = false;
        }
    }
    for (auto& source : sources_)
        drop(*source);
    pruneGone();
    translator_.releaseAll();
    // Posted shortcuts may hold keys too; nothing this tap leaves behind stays down.
    keyboard_->releaseAll();
    updateGrabbedCount();
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
}

void DeviceReader::run() {
    std::vector<pollfd> fds;
    for (;;) {
        // Whatever the last turn wrote outside a frame (the releases of a stop, a neutral tap) goes out
        // before the wait.
        flushOutputs();
        fds.clear();
        fds.push_back({wakeFd_, POLLIN, 0});
        fds.push_back({directory_->watchFd(), POLLIN, 0});
        fds.push_back({keyboard_->feedbackFd(), POLLIN, 0});
        for (const auto& source : sources_)
            fds.push_back({source->device->fd(), POLLIN, 0});
        // The hook's descriptors go last, after the sources' fixed places.
        std::array<pollfd, ReaderHook::maxDescriptors> hooked{};
        const std::size_t hookCount = hook_ ? std::min(hook_->watch(hooked.data()), hooked.size()) : 0;
        fds.insert(fds.end(), hooked.begin(), hooked.begin() + static_cast<std::ptrdiff_t>(hookCount));

        const int ready = ::poll(fds.data(), fds.size(), pollTimeout());
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (hookCount > 0) {
            const pollfd* first = fds.data() + (fds.size() - hookCount);
            if (std::any_of(first, first + hookCount, [](const pollfd& fd) { return fd.revents != 0; }))
                hook_->ready(first, hookCount);
        }
        // Sources may be added below; only the ones polled have revents to look at.
        const std::size_t polled = sources_.size();
        for (std::size_t i = 0; i < polled; ++i) {
            if (fds[i + 3].revents)
                service(*sources_[i]);
        }
        if (fds[2].revents)
            copyLeds();
        if (fds[1].revents) {
            directory_->drainWatch();
            adopt(directory_->scan());
        }
        const auto now = std::chrono::steady_clock::now();
        for (auto& source : sources_) {
            if (!source->grabbed && !source->gone && (!source->busy || now >= source->retryAt))
                tryGrab(*source);
        }
        pruneGone();
    }
}

void DeviceReader::flushOutputs() {
    keyboard_->flush();
    for (const auto& source : sources_) {
        if (source->mirror)
            source->mirror->flush();
    }
}

void DeviceReader::adopt(std::vector<std::unique_ptr<InputDevice>> devices) {
    for (auto& device : devices) {
        auto source = std::make_unique<Source>();
        source->device = std::move(device);
        tryGrab(*source);
        sources_.push_back(std::move(source));
    }
    updateGrabbedCount();
}

void DeviceReader::tryGrab(Source& source) {
    InputDevice& device = *source.device;
    // Whatever the device sent before the grab went to the desktop already.
    if (!discardPending(device)) {
        source.gone = true;
        return;
    }
    if (device.anyKeyDown() || !prepareMirror(source))
        return;
    switch (device.grab()) {
        case InputDevice::GrabResult::grabbed:
            break;
        case InputDevice::GrabResult::busy:  // another program holds it: leave it to that program for now
            source.busy = true;
            source.retryAt = std::chrono::steady_clock::now() + kBusyRetry;
            updateGrabbedCount();
            return;
        case InputDevice::GrabResult::gone:
            source.gone = true;
            return;
    }
    // A key pressed between the check and the grab went to the desktop, whose release would not:
    // let go and wait for it.
    if (device.anyKeyDown()) {
        device.ungrab();
        return;
    }
    // With no key down, what came in meanwhile can only be releases the desktop has seen already.
    discardPending(device);
    source.grabbed = true;
    source.busy = false;
    seedMirror(source);
    if (device.role() == DeviceRole::keyboard) {
        if (leds_.empty())
            translator_.setCapsLock(device.ledOn(LED_CAPSL));
        for (const auto& [led, on] : leds_)
            device.setLed(led, on);
    }
    updateGrabbedCount();
}

// The mirror exists before the grab, so the node's events always have somewhere to go. A node whose
// mirror cannot be made is not grabbed: its switches and pointer matter more than its remapped keys.
bool DeviceReader::prepareMirror(Source& source) {
    if (!source.device->needsMirror() || source.mirror)
        return true;
    source.mirror = source.device->openMirror();
    if (source.mirror)
        return true;
    source.declined = true;
    source.gone = true;
    return false;
}

// The copy starts with every switch off; a lid already closed must read closed there too.
void DeviceReader::seedMirror(Source& source) {
    if (!source.mirror)
        return;
    const auto on = source.device->switchesOn();
    for (unsigned code : on)
        source.mirror->write(EV_SW, code, 1);
    if (!on.empty())
        source.mirror->write(EV_SYN, SYN_REPORT, 0);
}

void DeviceReader::service(Source& source) {
    if (source.gone)
        return;
    if (!source.grabbed) {
        tryGrab(source);
        return;
    }
    input_event event{};
    for (;;) {
        switch (source.device->next(event)) {
            case InputDevice::ReadStatus::event:
                handle(source, event);
                break;
            case InputDevice::ReadStatus::empty:
                return;
            case InputDevice::ReadStatus::gone:
                drop(source);
                return;
        }
    }
}

void DeviceReader::handle(Source& source, const input_event& event) {
    switch (event.type) {
        case EV_SYN:
            if (event.code == SYN_DROPPED)
                announceDropped();
            else if (event.code == SYN_REPORT)
                endFrame(source);
            return;
        case EV_KEY:
            if (isKeyboardKey(event.code)) {
                source.pendingScan.reset();
                handleKey(source, event.code, event.value);
            } else {
                toMirror(source, event.type, event.code, event.value);
            }
            return;
        case EV_MSC:
            if (event.code == MSC_SCAN)
                source.pendingScan = event.value;
            else
                toMirror(source, event.type, event.code, event.value);
            return;
        case EV_LED:  // the node echoing the LEDs the desktop set through the virtual keyboard
            return;
        default:
            toMirror(source, event.type, event.code, event.value);
    }
}

void DeviceReader::toMirror(Source& source, unsigned type, unsigned code, int value) {
    if (!source.mirror)
        return;
    if (source.pendingScan) {
        source.mirror->write(EV_MSC, MSC_SCAN, *source.pendingScan);
        source.pendingScan.reset();
    }
    source.mirror->write(type, code, value);
    source.mirrorFrameWritten = true;
}

void DeviceReader::endFrame(Source& source) {
    // A scan code with no key is one the kernel has no key code for; the desktop's tools show those.
    if (source.pendingScan)
        toMirror(source, EV_MSC, MSC_SCAN, *std::exchange(source.pendingScan, std::nullopt));
    // A frame goes out whole as soon as it ends, in one write: the read that would find nothing more
    // comes after it, off the key's way.
    if (source.frameWritten) {
        keyboard_->sync();
        keyboard_->flush();
        source.frameWritten = false;
    }
    if (source.mirrorFrameWritten) {
        source.mirror->write(EV_SYN, SYN_REPORT, 0);
        source.mirror->flush();
        source.mirrorFrameWritten = false;
    }
}

void DeviceReader::handleKey(Source& source, unsigned code, int value) {
    if (value == 1)
        source.held.insert(code);
    else if (value == 0)
        source.held.erase(code);

    const auto event = translator_.translate(code, value);
    if (value == 2) {
        if (event) {
            // A key that passed and is swallowed from now on (a modifier came down and its repeats
            // match a rule) stops repeating on the desktop.
            if (judge_(*event) == Verdict::suppress && keyboard_->isDown(code) && keyboard_->key(code, 0))
                source.frameWritten = true;
            settled_();
        }
        return;
    }
    const Verdict verdict = event ? judge_(*event) : Verdict::pass;
    // A release always reaches a key that is down on the virtual keyboard, whatever the verdict: a
    // key-down that passed and a key-up that was swallowed would leave the key repeating forever.
    const bool pass = verdict != Verdict::suppress || (value == 0 && keyboard_->isDown(code));
    if (verdict == Verdict::passAfterNeutralTap && keyboard_->isDown(code))
        keyboard_->tapNeutralKey();
    if (pass && keyboard_->key(code, value))
        source.frameWritten = true;
    // Only now may the effects of the event reach the main thread (a posted shortcut), or its output
    // would overtake it.
    if (event)
        settled_();
}

// The device reports its present state next (the releases and presses missed); the router starts
// afresh before it sees them, since whatever it held or owed may have changed unseen.
void DeviceReader::announceDropped() {
    KeyboardEvent notice;
    notice.type = KeyboardEvent::tapDisabledByTimeout;
    judge_(notice);
    settled_();
}

void DeviceReader::copyLeds() {
    input_event event{};
    while (keyboard_->readFeedback(event)) {
        if (event.type != EV_LED)
            continue;
        const bool on = event.value != 0;
        auto known = std::find_if(leds_.begin(), leds_.end(),
                                  [&](const auto& led) { return led.first == event.code; });
        if (known != leds_.end())
            known->second = on;
        else
            leds_.emplace_back(event.code, on);
        if (event.code == LED_CAPSL)
            translator_.setCapsLock(on);
        for (auto& source : sources_) {
            if (source->grabbed && !source->gone && source->device->role() == DeviceRole::keyboard)
                source->device->setLed(event.code, on);
        }
    }
}

void DeviceReader::drop(Source& source) {
    // Keys held on a device that goes away are released on the desktop too. The judge hears them as
    // releases of a device gone, which only clears what routing kept for them (owed key-ups, holds):
    // a modifier held at that moment never counts as a tap, and its next press is a fresh one. Such
    // releases have no effects, so no settled() follows.
    bool wrote = false;
    for (unsigned code : source.held) {
        if (auto release = translator_.translate(code, 0)) {
            release->userData = deviceGoneMarker;
            judge_(*release);
        }
        if (keyboard_->isDown(code))
            wrote = keyboard_->key(code, 0) || wrote;
    }
    source.held.clear();
    if (wrote || source.frameWritten)
        keyboard_->sync();
    source.frameWritten = false;
    if (source.grabbed && !source.gone)
        source.device->ungrab();
    source.mirror.reset();
    source.grabbed = false;
    source.gone = true;
}

void DeviceReader::pruneGone() {
    const auto before = sources_.size();
    std::erase_if(sources_, [this](const auto& source) {
        if (!source->gone)
            return false;
        if (!source->declined)
            directory_->forget(*source->device);
        return true;
    });
    if (sources_.size() != before)
        updateGrabbedCount();
}

void DeviceReader::updateGrabbedCount() {
    std::map<std::string, NodeState> nodes;
    for (const auto& source : sources_) {
        if (!source->gone)
            nodes[source->device->path()] = source->grabbed ? NodeState::grabbed
                                            : source->busy  ? NodeState::busy
                                                            : NodeState::waiting;
    }
    {
        std::lock_guard guard(nodesMutex_);
        nodes_ = std::move(nodes);
    }
    // The count last: whoever sees it change finds the nodes of that moment too.
    grabbed_ = static_cast<std::size_t>(
        std::count_if(sources_.begin(), sources_.end(), [](const auto& source) { return source->grabbed; }));
}

std::map<std::string, DeviceReader::NodeState> DeviceReader::nodes() const {
    std::lock_guard guard(nodesMutex_);
    return nodes_;
}

bool DeviceReader::anyWaiting() const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const auto& source) { return !source->grabbed && !source->gone && !source->busy; });
}

bool DeviceReader::anyBusy() const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const auto& source) { return source->busy && !source->gone; });
}

int DeviceReader::pollTimeout() const {
    if (anyWaiting())
        return kRetryMilliseconds;
    return anyBusy() ? static_cast<int>(std::chrono::milliseconds(kBusyRetry).count()) : -1;
}

}  // namespace corvantis
