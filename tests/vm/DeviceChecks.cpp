/*
 * Makes three uinput-style nodes from capability lists and checks that what they send arrives in
 * the right place. Each check creates its node, waits for the grab with waitForGrab(), opens the
 * tap's copy with MirrorStream::find() and only then sends events, so the streams are open before
 * anything can arrive. Keys are expected on the virtual keyboard, read through the shared virtual_
 * stream, while switches, scan codes, wheel and touchpad events are expected on the copy. Both
 * sides are turned into text and compared whole, so a lost, extra or reordered event fails the
 * check.
 */
#include "DeviceChecks.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ReplayDevice.h"
#include "input/UinputMirror.h"

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

// The capability lists of real nodes, as their drivers declare them (evtest, libinput's test devices).
input_absinfo axis(int minimum, int maximum, int resolution = 0) {
    // Resolution is in units per millimetre: a range of 0 to 2000 at 20 describes a pad 100 mm
    // wide. Zero leaves the size unstated.
    return {
        .value = 0, .minimum = minimum, .maximum = maximum, .fuzz = 0, .flat = 0, .resolution = resolution};
}

// A laptop's firmware button node: hot-keys, the lid and the tablet-mode switch on one node.
const DeviceDescription extraButtons{
    .name = "ThinkPad Extra Buttons",
    .bustype = BUS_HOST,
    .vendor = 0x17aa,
    .product = 0x5054,
    .keys = {KEY_MUTE, KEY_VOLUMEDOWN, KEY_VOLUMEUP, KEY_BRIGHTNESSDOWN, KEY_BRIGHTNESSUP, KEY_MICMUTE},
    .switches = {SW_LID, SW_TABLET_MODE, SW_RFKILL_ALL},
    .misc = {MSC_SCAN},
};

// A wireless receiver's consumer-control interface: media keys, an AC Pan wheel and pointer bits its
// HID descriptor declares but that never move.
const DeviceDescription consumerControl{
    .name = "Logitech USB Receiver Consumer Control",
    .vendor = 0x046d,
    .product = 0xc52b,
    .keys = {KEY_MUTE, KEY_VOLUMEDOWN, KEY_VOLUMEUP, KEY_NEXTSONG, KEY_PLAYPAUSE, KEY_PREVIOUSSONG, BTN_LEFT},
    .relative = {REL_X, REL_HWHEEL},
    .absolute = {{ABS_VOLUME, axis(0, 572)}, {ABS_X, axis(0, 0)}},
    .misc = {MSC_SCAN},
};

// A tablet's keyboard cover: its keys and its touchpad share one node.
DeviceDescription keyboardCover() {
    DeviceDescription cover{
        .name = "Microsoft Surface Type Cover Keyboard",
        .vendor = 0x045e,
        .product = 0x09c0,
        .keys = {BTN_LEFT, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOUCH},
        .absolute = {{ABS_X, axis(0, 2000, 20)}, {ABS_Y, axis(0, 1400, 20)}},
        .misc = {MSC_SCAN},
        .properties = {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD},
    };
    // The codes from KEY_ESC (1) to KEY_KPDOT (83) have no gaps, so this declares 83 keys. KEY_A
    // is among them, and keyboardWithTouchpad() relies on that when it looks for KEY_A on the
    // copy.
    for (unsigned key = KEY_ESC; key <= KEY_KPDOT; ++key)
        cover.keys.push_back(key);
    return cover;
}

// The casts are needed because braces refuse to narrow an unsigned to the 16-bit fields of
// input_event.
input_event make(unsigned type, unsigned code, int value) {
    return {.time = {}, .type = static_cast<__u16>(type), .code = static_cast<__u16>(code), .value = value};
}

// Writes each event as name=value, separated by spaces, with values in decimal: a lid closing
// reads "SW_LID=1". A code without a name falls back to its type's name and then to "?", so an
// unexpected event still shows up in the comparison.
std::string describeEvents(const std::vector<input_event>& events) {
    std::string text;
    for (const auto& event : events) {
        const char* type = libevdev_event_type_get_name(event.type);
        const char* code = libevdev_event_code_get_name(event.type, event.code);
        text += (text.empty() ? "" : " ") +
                std::string(code   ? code
                            : type ? type
                                   : "?") +
                "=" + std::to_string(event.value);
    }
    return text;
}

// The copy the tap made of a node, read as the desktop reads it.
class MirrorStream {
  public:
    // Waits for the copy of the device called `name`: the other node of that name.
    static std::unique_ptr<MirrorStream> find(const std::string& name, const std::string& source,
                                              std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The test comes last so that /dev/input is scanned at least once, even with a timeout of
        // zero.
        do {
            for (const auto& entry : std::filesystem::directory_iterator("/dev/input")) {
                // The source carries the same name as its copy, so it can only be left out by
                // path. `source` must be spelled the way the directory iterator spells it, as in
                // /dev/input/event5.
                if (!entry.path().filename().string().starts_with("event") || entry.path() == source)
                    continue;
                // Without O_NONBLOCK the inner loop of collect() would block on an empty queue
                // instead of ending.
                const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                libevdev* device = nullptr;
                // A node that cannot be opened or read yet is passed over and tried again in the
                // next scan. If only libevdev failed, there is a descriptor to close but no device
                // to free.
                if (fd < 0 || libevdev_new_from_fd(fd, &device) != 0) {
                    if (fd >= 0)
                        ::close(fd);
                    continue;
                }
                // From here the MirrorStream owns both the descriptor and the device.
                // std::make_unique cannot be used because the constructor is private.
                if (name == libevdev_get_name(device))
                    return std::unique_ptr<MirrorStream>(new MirrorStream(fd, device));
                libevdev_free(device);
                ::close(fd);
            }
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < end);
        return nullptr;
    }
    ~MirrorStream() {
        // libevdev_free() leaves the descriptor open, so it has to be closed separately, after the
        // device that reads from it.
        libevdev_free(device_);
        ::close(fd_);
    }

    const libevdev* device() const { return device_; }
    std::string phys() const {
        // The pointer is null when the device has no phys, and a std::string must not be built
        // from null.
        const char* phys = libevdev_get_phys(device_);
        return phys ? phys : "";
    }

    // Every event but the SYN_REPORTs, until `count` came or the time ran out.
    std::vector<input_event> collect(std::size_t count, std::chrono::milliseconds timeout) {
        std::vector<input_event> got;
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The count is tested only between batches, so the result can be longer than `count`.
        // Surplus events are kept on purpose: they make the caller's text comparison fail.
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd ready{fd_, POLLIN, 0};
            // Waiting in slices of 50 ms brings the loop back to its deadline even when nothing
            // arrives.
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            input_event event{};
            while (libevdev_next_event(device_, LIBEVDEV_READ_FLAG_NORMAL, &event) ==
                   LIBEVDEV_READ_STATUS_SUCCESS) {
                // Frame markers must not count: four frames of one event each would otherwise fill
                // a count of four after only two real events.
                if (event.type != EV_SYN)
                    got.push_back(event);
            }
        }
        return got;
    }

  private:
    MirrorStream(int fd, libevdev* device) : fd_(fd), device_(device) {}

    int fd_;
    libevdev* device_;
};

// Looks every 50 ms for up to 10 s. On false the callers still carry on to look for the copy, so
// that the failure text can report both.
bool waitForGrab(const ReplayDevice& device) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!grabbedByOther(device.node())) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

}  // namespace

DeviceChecks::DeviceChecks(CheckList& checks, KeyStream& virtualKeyboard, std::function<int()> mediaMatches)
    : checks_(checks), virtual_(virtualKeyboard), mediaMatches_(std::move(mediaMatches)) {}

// Each check owns its node through a local pointer, so the node is gone before the next check
// makes its own. A check that gives up early does not stop the ones after it.
void DeviceChecks::run() {
    lidSwitchOnAKeyNode();
    mediaKeysBesideStrayPointerBits();
    keyboardWithTouchpad();
}

void DeviceChecks::lidSwitchOnAKeyNode() {
    auto node = ReplayDevice::create(extraButtons);
    if (!checks_.check(node != nullptr, "a hot-key node with a lid switch can be made"))
        return;
    const bool grabbed = waitForGrab(*node);
    auto mirror = MirrorStream::find(extraButtons.name, node->node(), 10s);
    if (!checks_.check(grabbed && mirror, "a hot-key node with a lid switch is grabbed and copied",
                       "grabbed " + std::to_string(grabbed) + ", copy " + std::to_string(mirror != nullptr)))
        return;
    // The kernel drops a switch event that repeats the present state, so each step here is a real
    // change: lid 0 to 1, tablet mode 0 to 1 to 0, lid 1 to 0. Both switches end as they began.
    node->frame({make(EV_SW, SW_LID, 1)});
    node->frame({make(EV_SW, SW_TABLET_MODE, 1)});
    node->frame({make(EV_SW, SW_TABLET_MODE, 0)});
    node->frame({make(EV_SW, SW_LID, 0)});
    const auto got = mirror->collect(4, 3s);
    // find() goes by name and path alone. The prefix in phys shows that the node it found is the
    // tap's copy and not some other device of that name.
    checks_.check(mirror->phys().starts_with(UinputMirror::physPrefix),
                  "the copy carries our mark in its phys", mirror->phys());
    checks_.check(describeEvents(got) == "SW_LID=1 SW_TABLET_MODE=1 SW_TABLET_MODE=0 SW_LID=0",
                  "closing the lid and folding the screen reach the desktop unchanged", describeEvents(got));
    // Drops whatever earlier typing left in the stream, so that the next two events can only come
    // from this tap.
    virtual_.drain(0ms);
    node->tap(KEY_MICMUTE);
    const auto keys = virtual_.collect(2, 3s, 300ms);
    checks_.check(describe(keys) == "+MICMUTE -MICMUTE", "its keys go through the tap", describe(keys));
}

void DeviceChecks::mediaKeysBesideStrayPointerBits() {
    auto node = ReplayDevice::create(consumerControl);
    if (!checks_.check(node != nullptr, "a consumer-control node with stray pointer bits can be made"))
        return;
    const bool grabbed = waitForGrab(*node);
    auto mirror = MirrorStream::find(consumerControl.name, node->node(), 10s);
    std::this_thread::sleep_for(300ms);  // past the action runner's guard against a rule firing twice
    virtual_.drain(0ms);
    // The count runs on over the whole session, so only its growth says something about this
    // press.
    const int before = mediaMatches_();
    node->tap(KEY_NEXTSONG);
    const auto keys = virtual_.collect(2, 3s, 300ms);
    checks_.check(grabbed && describe(keys) == "+PLAYPAUSE -PLAYPAUSE" && mediaMatches_() == before + 1,
                  "media keys on a node with stray pointer bits are remapped",
                  "grabbed " + std::to_string(grabbed) + ", got \"" + describe(keys) + "\"");
    // A missing copy is reported only now because the media key above does not need one: its
    // output goes to the virtual keyboard.
    if (!checks_.check(mirror != nullptr, "its wheel and scan codes have a copy to go to"))
        return;
    // A scan code the kernel has no key for, and the AC Pan wheel.
    node->frame({make(EV_MSC, MSC_SCAN, 0xc0233)});
    node->frame({make(EV_REL, REL_HWHEEL, -1)});
    const auto got = mirror->collect(2, 3s);
    // The scan code 0xc0233 is 786995 in decimal, which is how describeEvents() prints it.
    checks_.check(describeEvents(got) == "MSC_SCAN=786995 REL_HWHEEL=-1",
                  "its MSC events and wheel reach the desktop unchanged", describeEvents(got));
}

void DeviceChecks::keyboardWithTouchpad() {
    const auto description = keyboardCover();
    auto node = ReplayDevice::create(description);
    if (!checks_.check(node != nullptr, "a keyboard-and-touchpad node can be made"))
        return;
    const bool grabbed = waitForGrab(*node);
    auto mirror = MirrorStream::find(description.name, node->node(), 10s);
    if (!checks_.check(grabbed && mirror, "a keyboard-and-touchpad node is grabbed and its touchpad copied",
                       "grabbed " + std::to_string(grabbed) + ", copy " + std::to_string(mirror != nullptr)))
        return;
    // The pointer is null when the copy has no ABS_Y, so it is tested first in the condition
    // below.
    const input_absinfo* y = libevdev_get_abs_info(mirror->device(), ABS_Y);
    checks_.check(y && y->maximum == 1400 && y->resolution == 20 &&
                      libevdev_has_property(mirror->device(), INPUT_PROP_BUTTONPAD) &&
                      !libevdev_has_event_code(mirror->device(), EV_KEY, KEY_A),
                  "the copy declares the touchpad's axes, ranges and properties, and no keyboard key");
    // The kernel filters out an axis value equal to the last one, so X moves on from 1200 to 1210
    // in the next frame, and Y, sent once, is expected once.
    node->frame({make(EV_KEY, BTN_TOUCH, 1), make(EV_KEY, BTN_TOOL_FINGER, 1), make(EV_ABS, ABS_X, 1200),
                 make(EV_ABS, ABS_Y, 800)});
    node->frame({make(EV_ABS, ABS_X, 1210)});
    node->frame({make(EV_KEY, BTN_LEFT, 1)});
    node->frame({make(EV_KEY, BTN_LEFT, 0)});
    node->frame({make(EV_KEY, BTN_TOUCH, 0), make(EV_KEY, BTN_TOOL_FINGER, 0)});
    // The five frames carry 4, 1, 1, 1 and 2 events, nine in all.
    const auto got = mirror->collect(9, 3s);
    checks_.check(describeEvents(got) ==
                      "BTN_TOUCH=1 BTN_TOOL_FINGER=1 ABS_X=1200 ABS_Y=800 ABS_X=1210 BTN_LEFT=1 BTN_LEFT=0 "
                      "BTN_TOUCH=0 BTN_TOOL_FINGER=0",
                  "its touchpad motion and buttons reach the desktop unchanged", describeEvents(got));
    virtual_.drain(0ms);
    node->tap(KEY_B);
    const auto keys = virtual_.collect(2, 3s, 300ms);
    checks_.check(describe(keys) == "+B -B", "its keys go through the tap", describe(keys));
}

}  // namespace corvantis::vmtest
