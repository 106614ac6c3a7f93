#include "input/EvdevDeviceInventory.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "input/EvdevDevice.h"
#include "input/EvdevDeviceDirectory.h"
#include "input/EvdevTap.h"

namespace corvantis {
namespace {

// event2 before event10.
bool byNodeNumber(const InputDeviceStatus& a, const InputDeviceStatus& b) {
    return a.node.size() != b.node.size() ? a.node.size() < b.node.size() : a.node < b.node;
}

}  // namespace

EvdevDeviceInventory::EvdevDeviceInventory(const EvdevTap& tap, std::filesystem::path folder,
                                           DeviceIdentity own)
    : tap_(tap), folder_(std::move(folder)), own_(own) {}

std::string EvdevDeviceInventory::reason(DeviceClass::LeftAlone leftAlone) {
    switch (leftAlone) {
        case DeviceClass::LeftAlone::no:
            break;
        case DeviceClass::LeftAlone::noKeysToRemap:
            return "no keys to remap";
        case DeviceClass::LeftAlone::screenBound:
            return "touchscreen or pen tablet";
        case DeviceClass::LeftAlone::gameController:
            return "game controller";
    }
    return "";
}

std::vector<InputDeviceStatus> EvdevDeviceInventory::devices() const {
    const auto grabbed = tap_.grabbedNodes();
    const auto busy = tap_.busyNodes();
    std::vector<InputDeviceStatus> list;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (!EvdevDeviceDirectory::isEventNode(entry.path()))
            continue;
        InputDeviceStatus status;
        status.node = entry.path().string();
        // The tap holds the grab on its own descriptor; a second one still reads what the node is.
        const auto opened = EvdevDevice::open(entry.path(), own_);
        if (opened.own)
            continue;
        status.name = opened.name;
        if (opened.unreadable) {
            status.state = InputDeviceStatus::State::unreadable;
            status.detail = "no permission to read it";
        } else if (grabbed.contains(status.node)) {
            status.state = InputDeviceStatus::State::remapped;
            status.detail = opened.kind.mirrored ? "everything but its keys passes through unchanged" : "";
        } else {
            status.state = InputDeviceStatus::State::untouched;
            status.detail =
                opened.kind.leftAlone != DeviceClass::LeftAlone::no ? reason(opened.kind.leftAlone)
                : busy.contains(status.node)                        ? heldElsewhere
                : tap_.installed() ? "not grabbed yet (a key is held, or no copy of it could be made)"
                                   : "the tap is stopped";
        }
        list.push_back(std::move(status));
    }
    std::sort(list.begin(), list.end(), byNodeNumber);
    return list;
}

}  // namespace corvantis
