/*
 * Builds input devices in memory with libevdev and checks how they are classified, copied and
 * recognised, without needing real hardware or access to uinput. A test lists capabilities,
 * describe turns them into a libevdev object, and the classifier or the mirror reads that object
 * through a borrowed pointer. The same kind of object serves as the blank target that the mirror
 * and the virtual keyboard fill in. The directory test is the exception: it watches a temporary
 * folder, where an ordinary file takes the place of a device node.
 */
#include <gtest/gtest.h>
#include <libevdev/libevdev.h>
#include <poll.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "input/EvdevDevice.h"
#include "input/EvdevDeviceDirectory.h"
#include "input/KeyTranslation.h"
#include "input/UinputDevice.h"
#include "input/UinputMirror.h"

namespace corvantis {
namespace {

// A libevdev object has to be released by its own library function, so the default delete of
// unique_ptr would be wrong here.
struct EvdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};
using Description = std::unique_ptr<libevdev, EvdevDeleter>;

// A node as the kernel would describe it, from a line of capabilities: keys, relative axes, absolute
// axes with their range (min == max for the dead axes some HID descriptors leave behind), switches,
// MSC codes and INPUT_PROP bits.
struct Capabilities {
    // Each member has a default, so a case names just what its device has. Designated initialisers
    // must follow the order of declaration, which is why leds comes after properties in the cases.
    const char* name = "test device";
    std::vector<unsigned> keys{};
    std::vector<unsigned> relative{};
    // Pairs an axis code with its range, because the range decides whether the axis counts as
    // real.
    std::vector<std::pair<unsigned, input_absinfo>> absolute{};
    std::vector<unsigned> switches{};
    std::vector<unsigned> misc{};
    std::vector<unsigned> properties{};
    std::vector<unsigned> leds{};
    // A flag is enough here, since describe enables a single effect, FF_RUMBLE, for it.
    bool forceFeedback = false;
};

// A resolution of 0 means that the axis states no physical scale. Equal limits, as in range(0, 0),
// make a dead axis.
input_absinfo range(int minimum, int maximum, int resolution = 0) {
    return {
        .value = 0, .minimum = minimum, .maximum = maximum, .fuzz = 0, .flat = 0, .resolution = resolution};
}

// The caller owns the result. Nothing is registered with the kernel, so any mix of capabilities
// can be described.
Description describe(const Capabilities& caps) {
    Description device(libevdev_new());
    libevdev_set_name(device.get(), caps.name);
    // Bus, vendor and product are the same for every described device, so the classification cases
    // differ by capabilities and name alone. The mirror test checks that these values are carried
    // over.
    libevdev_set_id_bustype(device.get(), BUS_USB);
    libevdev_set_id_vendor(device.get(), 0x046d);
    libevdev_set_id_product(device.get(), 0xc52b);
    // The source needs a phys of its own, because the copy shares its name and ids and must still
    // be told apart from it.
    libevdev_set_phys(device.get(), "usb-0000:00:14.0-2/input1");
    for (unsigned code : caps.keys)
        libevdev_enable_event_code(device.get(), EV_KEY, code, nullptr);
    for (unsigned code : caps.relative)
        libevdev_enable_event_code(device.get(), EV_REL, code, nullptr);
    // Absolute axes are the one type here that needs data with the code. libevdev copies the
    // structure, so a pointer into caps need not outlive the call. For the other types it expects
    // a null pointer.
    for (const auto& [code, info] : caps.absolute)
        libevdev_enable_event_code(device.get(), EV_ABS, code, &info);
    for (unsigned code : caps.switches)
        libevdev_enable_event_code(device.get(), EV_SW, code, nullptr);
    for (unsigned code : caps.misc)
        libevdev_enable_event_code(device.get(), EV_MSC, code, nullptr);
    for (unsigned code : caps.leds)
        libevdev_enable_event_code(device.get(), EV_LED, code, nullptr);
    for (unsigned property : caps.properties)
        libevdev_enable_property(device.get(), property);
    if (caps.forceFeedback)
        libevdev_enable_event_code(device.get(), EV_FF, FF_RUMBLE, nullptr);
    return device;
}

const std::vector<unsigned> keyboardKeys{KEY_ESC,   KEY_A,         KEY_Z,       KEY_SPACE,
                                         KEY_ENTER, KEY_LEFTSHIFT, KEY_CAPSLOCK};

// Takes the list by value, so the shared keyboardKeys stays unchanged when a case adds buttons to
// it.
std::vector<unsigned> plus(std::vector<unsigned> codes, std::initializer_list<unsigned> more) {
    codes.insert(codes.end(), more);
    return codes;
}

// Modelled on kinds of node real machines have; the names say which.
TEST(DeviceClass, JudgesANodeByWhatItCanReallyDo) {
    using LeftAlone = DeviceClass::LeftAlone;
    // Resolution on these axes is in units per millimetre, so 3000 units at 30 describe a pad 100
    // mm wide.
    const auto pad = range(0, 3000, 30);
    struct Case {
        Capabilities caps;
        // A device without a role is one that is left alone. In the cases below an empty role
        // comes with a reason in leftAlone, and a set role comes with LeftAlone::no.
        std::optional<DeviceRole> role;
        // True where taking the device over would also take something that is not a key, such as a
        // lid switch or a touchpad. Scan codes and LEDs do not count: the first case has both and
        // needs no mirror.
        bool mirrored;
        LeftAlone leftAlone;
    } cases[] = {
        {{.name = "AT Translated Set 2 keyboard",
          .keys = keyboardKeys,
          .misc = {MSC_SCAN},
          .leds = {LED_CAPSL}},
         DeviceRole::keyboard,
         false,
         LeftAlone::no},
        {{.name = "Video Bus", .keys = {KEY_BRIGHTNESSUP, KEY_BRIGHTNESSDOWN}},
         DeviceRole::mediaKeys,
         false,
         LeftAlone::no},
        {{.name = "Logitech USB Receiver Consumer Control (stray pointer bits)",
          .keys = {KEY_VOLUMEUP, KEY_MUTE, KEY_PLAYPAUSE, BTN_LEFT, BTN_RIGHT},
          .relative = {REL_X, REL_Y, REL_HWHEEL},
          .absolute = {{ABS_X, range(0, 0)}, {ABS_VOLUME, range(0, 572)}},
          .misc = {MSC_SCAN}},
         DeviceRole::mediaKeys,
         true,
         LeftAlone::no},
        {{.name = "ThinkPad Extra Buttons",
          .keys = {KEY_MUTE, KEY_MICMUTE, KEY_BRIGHTNESSUP},
          .switches = {SW_RFKILL_ALL, SW_TABLET_MODE},
          .misc = {MSC_SCAN}},
         DeviceRole::mediaKeys,
         true,
         LeftAlone::no},
        {{.name = "gpio-keys (lid and keys)", .keys = keyboardKeys, .switches = {SW_LID}},
         DeviceRole::keyboard,
         true,
         LeftAlone::no},
        {{.name = "Keyboard cover with touchpad",
          .keys = plus(keyboardKeys, {BTN_LEFT, BTN_TOOL_FINGER, BTN_TOUCH}),
          .absolute = {{ABS_X, pad},
                       {ABS_Y, pad},
                       {ABS_MT_SLOT, range(0, 4)},
                       {ABS_MT_POSITION_X, pad},
                       {ABS_MT_POSITION_Y, pad},
                       {ABS_MT_TRACKING_ID, range(0, 65535)}},
          .properties = {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD}},
         DeviceRole::keyboard,
         true,
         LeftAlone::no},
        {{.name = "Logitech mouse", .keys = {BTN_LEFT, BTN_RIGHT}, .relative = {REL_X, REL_Y, REL_WHEEL}},
         std::nullopt,
         false,
         LeftAlone::noKeysToRemap},
        {{.name = "Power Button", .keys = {KEY_POWER}}, std::nullopt, false, LeftAlone::noKeysToRemap},
        {{.name = "Lid Switch", .switches = {SW_LID}}, std::nullopt, false, LeftAlone::noKeysToRemap},
        {{.name = "Touchscreen with volume keys",
          .keys = {KEY_VOLUMEUP, BTN_TOUCH},
          .absolute = {{ABS_MT_POSITION_X, pad}, {ABS_MT_POSITION_Y, pad}, {ABS_X, pad}, {ABS_Y, pad}},
          .properties = {INPUT_PROP_DIRECT}},
         std::nullopt,
         false,
         LeftAlone::screenBound},
        {{.name = "Gamepad with a mute key",
          .keys = {BTN_SOUTH, BTN_EAST, KEY_MUTE},
          .absolute = {{ABS_X, range(-32768, 32767)}, {ABS_Y, range(-32768, 32767)}},
          .forceFeedback = true},
         std::nullopt,
         false,
         LeftAlone::gameController},
    };
    for (const auto& c : cases) {
        // The object has to stay alive while it is classified, since of gets a bare pointer.
        const auto device = describe(c.caps);
        const auto kind = DeviceClass::of(device.get());
        EXPECT_EQ(kind.role, c.role) << c.caps.name;
        EXPECT_EQ(kind.mirrored, c.mirrored) << c.caps.name;
        EXPECT_EQ(kind.leftAlone, c.leftAlone) << c.caps.name;
    }
}

TEST(DeviceClass, APointerIsReadFromRealAxesAndButtonsNotOneStrayBit) {
    // A button and one relative axis are not enough; the positive case below has both REL_X and
    // REL_Y.
    EXPECT_FALSE(
        DeviceClass::of(describe({.keys = {KEY_VOLUMEUP, BTN_LEFT}, .relative = {REL_X}}).get()).pointer);
    EXPECT_FALSE(
        DeviceClass::of(
            describe({.keys = {BTN_TOUCH}, .absolute = {{ABS_X, range(0, 0)}, {ABS_Y, range(0, 0)}}}).get())
            .pointer)
        << "axes with no range";
    // The temporary device lives until the end of the full expression, so the pointer from get()
    // is still valid when pointer is read.
    EXPECT_TRUE(DeviceClass::of(describe({.keys = {BTN_LEFT}, .relative = {REL_X, REL_Y}}).get()).pointer);
    EXPECT_TRUE(DeviceClass::of(describe({.keys = {BTN_TOOL_FINGER},
                                          .absolute = {{ABS_X, range(0, 1000)}, {ABS_Y, range(0, 800)}}})
                                    .get())
                    .pointer);
}

// The copy of a keyboard-and-touchpad node is the touchpad: same identity, axes, ranges and
// properties, none of the keyboard's keys or LEDs, and a phys the tap knows as its own.
TEST(UinputMirror, CopiesEverythingButTheKeyboard) {
    const auto pad = range(0, 3000, 30);
    // The source mixes what must be copied with what must be dropped: keyboard keys, an LED,
    // rumble and a pressure axis without a range.
    const auto source =
        describe({.name = "Keyboard cover with touchpad",
                  .keys = plus(keyboardKeys, {BTN_LEFT, BTN_TOOL_FINGER, BTN_TOUCH}),
                  .absolute = {{ABS_X, pad}, {ABS_Y, range(0, 2000, 30)}, {ABS_PRESSURE, range(0, 0)}},
                  .switches = {SW_LID},
                  .misc = {MSC_SCAN, MSC_TIMESTAMP},
                  .properties = {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD},
                  .leds = {LED_CAPSL},
                  .forceFeedback = true});
    // The mirror starts blank, so whatever it reports below was put there by describe.
    Description mirror(libevdev_new());
    UinputMirror::describe(mirror.get(), source.get());

    EXPECT_STREQ(libevdev_get_name(mirror.get()), "Keyboard cover with touchpad");
    EXPECT_EQ(libevdev_get_id_vendor(mirror.get()), 0x046d);
    EXPECT_EQ(libevdev_get_id_product(mirror.get()), 0xc52b);
    EXPECT_EQ(libevdev_get_id_bustype(mirror.get()), BUS_USB);
    // Source and mirror agree in name, bus and ids, yet just the mirror counts as ours.
    // Recognition therefore cannot rest on those fields.
    EXPECT_TRUE(EvdevDevice::isOwn(mirror.get(), virtualKeyboardIdentity));
    EXPECT_FALSE(EvdevDevice::isOwn(source.get(), virtualKeyboardIdentity));
    for (unsigned property : {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD})
        EXPECT_TRUE(libevdev_has_property(mirror.get(), property)) << property;
    // Buttons and keyboard keys are both EV_KEY codes, so the mirror has to choose code by code
    // and cannot copy or drop the whole type.
    for (unsigned code : {BTN_LEFT, BTN_TOOL_FINGER, BTN_TOUCH})
        EXPECT_TRUE(libevdev_has_event_code(mirror.get(), EV_KEY, code)) << code;
    for (unsigned code : keyboardKeys)
        EXPECT_FALSE(libevdev_has_event_code(mirror.get(), EV_KEY, code)) << code;
    // Y has a maximum of 2000 where X has 3000, so a range taken from the wrong axis would show.
    const auto* y = libevdev_get_abs_info(mirror.get(), ABS_Y);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->maximum, 2000);
    EXPECT_EQ(y->resolution, 30);
    EXPECT_FALSE(libevdev_has_event_code(mirror.get(), EV_ABS, ABS_PRESSURE))
        << "a dead axis gets it refused";
    EXPECT_TRUE(libevdev_has_event_code(mirror.get(), EV_SW, SW_LID));
    EXPECT_TRUE(libevdev_has_event_code(mirror.get(), EV_MSC, MSC_TIMESTAMP));
    EXPECT_FALSE(libevdev_has_event_type(mirror.get(), EV_LED)) << "LEDs stay with the virtual keyboard";
    // The source does have rumble, so its absence here shows that it was left out on purpose.
    EXPECT_FALSE(libevdev_has_event_type(mirror.get(), EV_FF));
}

TEST(EvdevDevice, OurVirtualKeyboardIsRecognisedAndHasEveryKeyWePost) {
    Description own(libevdev_new());
    UinputDevice::describe(own.get(), virtualKeyboardIdentity);
    EXPECT_TRUE(EvdevDevice::isOwn(own.get(), virtualKeyboardIdentity));
    EXPECT_EQ(DeviceClass::of(own.get()).role, DeviceRole::keyboard) << "it is found, then skipped";
    // Walking the translation tables themselves means that a key added to them later is checked
    // without touching this test. A code the device does not declare would be dropped by the
    // kernel when posted.
    for (const auto& row : KeyTranslation::keyTable())
        EXPECT_TRUE(libevdev_has_event_code(own.get(), EV_KEY, row.evdev)) << row.evdev;
    for (const auto& row : KeyTranslation::mediaTable())
        EXPECT_TRUE(libevdev_has_event_code(own.get(), EV_KEY, row.evdev)) << row.evdev;
    EXPECT_FALSE(libevdev_has_event_code(own.get(), EV_KEY, BTN_LEFT))
        << "no desktop may take it for a mouse";
    // With EV_REP the kernel repeats a held key by itself. The LED gives the desktop a way to
    // report the Caps Lock state back to the device.
    EXPECT_TRUE(libevdev_has_event_type(own.get(), EV_REP));
    EXPECT_TRUE(libevdev_has_event_code(own.get(), EV_LED, LED_CAPSL));

    const auto other = describe({.keys = {KEY_A}});
    EXPECT_FALSE(EvdevDevice::isOwn(other.get(), virtualKeyboardIdentity));
}

TEST(EvdevDeviceDirectory, WakesWhenANodeAppearsAndSkipsWhatIsNoDevice) {
    QTemporaryDir folder;
    // The directory is set up before the file exists, because the test is about noticing a node
    // that appears later.
    EvdevDeviceDirectory directory(folder.path().toStdString(), virtualKeyboardIdentity);
    ASSERT_GE(directory.watchFd(), 0);
    // The name follows the pattern of event nodes, so it is the content that rules the file out:
    // an empty ordinary file is no input device.
    QFile node(folder.filePath("event7"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();

    pollfd watch{directory.watchFd(), POLLIN, 0};
    // The result is 1 when the descriptor becomes readable and 0 when two seconds pass without a
    // change.
    ASSERT_EQ(::poll(&watch, 1, 2000), 1);
    // Unread notifications would keep the descriptor readable, and a loop polling it would wake
    // again at once.
    directory.drainWatch();
    EXPECT_TRUE(directory.scan().empty());
    EXPECT_TRUE(EvdevDeviceDirectory::isEventNode("/dev/input/event12"));
    EXPECT_FALSE(EvdevDeviceDirectory::isEventNode("/dev/input/mouse0"));
}

}  // namespace
}  // namespace corvantis
