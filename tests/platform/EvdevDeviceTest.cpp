/*
 * Checks how input devices are sorted by what they can send, and how the device folder is watched.
 * The sorting tests need no hardware: they build descriptions in memory with libevdev and hand
 * them to the classifier. The virtual keyboard's description goes the same way and is also held
 * against the translation tables. The folder test runs on a temporary directory, where the watch
 * has to exist before the file appears.
 */
#include <gtest/gtest.h>
#include <libevdev/libevdev.h>
#include <poll.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "EvdevDevice.h"
#include "EvdevDeviceDirectory.h"
#include "KeyTranslation.h"
#include "UinputDevice.h"

namespace corvantis {
namespace {

// Lets a unique_ptr release the handle through libevdev_free, which a plain delete would not do.
struct EvdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};
using Description = std::unique_ptr<libevdev, EvdevDeleter>;

Description describe(std::initializer_list<unsigned> keys, std::initializer_list<unsigned> relative = {}) {
    Description device(libevdev_new());
    libevdev_set_name(device.get(), "test device");
    libevdev_enable_event_type(device.get(), EV_KEY);
    // libevdev wants extra data only for EV_ABS and EV_REP codes, so keys and relative axes pass
    // nullptr.
    for (unsigned code : keys)
        libevdev_enable_event_code(device.get(), EV_KEY, code, nullptr);
    for (unsigned code : relative)
        libevdev_enable_event_code(device.get(), EV_REL, code, nullptr);
    return device;
}

TEST(EvdevDevice, ClassifiesKeyboardsHotKeyNodesAndWhatItLeavesAlone) {
    const auto keyboard = describe({KEY_A, KEY_Z, KEY_SPACE, KEY_ENTER, KEY_LEFTSHIFT, KEY_ESC});
    EXPECT_EQ(EvdevDevice::classify(keyboard.get()), DeviceRole::keyboard);
    const auto hotKeys = describe({KEY_VOLUMEUP, KEY_VOLUMEDOWN, KEY_MUTE});
    EXPECT_EQ(EvdevDevice::classify(hotKeys.get()), DeviceRole::mediaKeys);
    const auto videoBus = describe({KEY_BRIGHTNESSUP, KEY_BRIGHTNESSDOWN});
    EXPECT_EQ(EvdevDevice::classify(videoBus.get()), DeviceRole::mediaKeys);
    auto consumerControl = describe({KEY_VOLUMEUP, KEY_PLAYPAUSE}, {REL_HWHEEL});
    // An absolute axis cannot be enabled without its range, hence the struct for the dial.
    const input_absinfo dial{.value = 0, .minimum = 0, .maximum = 100, .fuzz = 0, .flat = 0, .resolution = 0};
    libevdev_enable_event_code(consumerControl.get(), EV_ABS, ABS_VOLUME, &dial);
    EXPECT_EQ(EvdevDevice::classify(consumerControl.get()), DeviceRole::mediaKeys) << "a dial is no pointer";
    const auto powerButton = describe({KEY_POWER});
    EXPECT_FALSE(EvdevDevice::classify(powerButton.get()).has_value());
    // Typing keys do not outweigh a mouse button with X and Y motion: the result is no role at
    // all.
    const auto keyboardWithPointer =
        describe({KEY_A, KEY_Z, KEY_SPACE, KEY_ENTER, KEY_LEFTSHIFT, BTN_LEFT}, {REL_X, REL_Y});
    EXPECT_FALSE(EvdevDevice::classify(keyboardWithPointer.get()).has_value())
        << "grabbing it would take the pointer away";
}

TEST(EvdevDevice, OurVirtualKeyboardIsRecognisedAndHasEveryKeyWePost) {
    Description own(libevdev_new());
    UinputDevice::describe(own.get(), virtualKeyboardIdentity);
    EXPECT_TRUE(EvdevDevice::isOwn(own.get(), virtualKeyboardIdentity));
    EXPECT_EQ(EvdevDevice::classify(own.get()), DeviceRole::keyboard) << "it is found, then skipped";
    // Walks the table itself, so a row added there without a matching key on the virtual device
    // fails here and prints its evdev code.
    for (const auto& row : KeyTranslation::keyTable())
        EXPECT_TRUE(libevdev_has_event_code(own.get(), EV_KEY, row.evdev)) << row.evdev;
    for (const auto& row : KeyTranslation::mediaTable())
        EXPECT_TRUE(libevdev_has_event_code(own.get(), EV_KEY, row.evdev)) << row.evdev;
    EXPECT_FALSE(libevdev_has_event_code(own.get(), EV_KEY, BTN_LEFT))
        << "no desktop may take it for a mouse";
    EXPECT_TRUE(libevdev_has_event_type(own.get(), EV_REP));
    EXPECT_TRUE(libevdev_has_event_code(own.get(), EV_LED, LED_CAPSL));

    const auto other = describe({KEY_A});
    EXPECT_FALSE(EvdevDevice::isOwn(other.get(), virtualKeyboardIdentity));
}

TEST(EvdevDeviceDirectory, WakesWhenANodeAppearsAndSkipsWhatIsNoDevice) {
    QTemporaryDir folder;
    EvdevDeviceDirectory directory(folder.path().toStdString(), virtualKeyboardIdentity);
    ASSERT_GE(directory.watchFd(), 0);
    QFile node(folder.filePath("event7"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();

    // Poll returns 1 once the watch is readable and 0 after two seconds without a change, so a
    // missed event fails instead of hanging.
    pollfd watch{directory.watchFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&watch, 1, 2000), 1);
    directory.drainWatch();
    // The name event7 fits, but the node is an empty regular file, so scan must leave it out.
    EXPECT_TRUE(directory.scan().empty());
    EXPECT_TRUE(EvdevDeviceDirectory::isEventNode("/dev/input/event12"));
    EXPECT_FALSE(EvdevDeviceDirectory::isEventNode("/dev/input/mouse0"));
}

}  // namespace
}  // namespace corvantis
