#pragma once

#include <filesystem>
#include <string>

#include "InputDeviceInventory.h"
#include "input/DeviceClass.h"
#include "input/VirtualKeyboardIdentity.h"

namespace corvantis {

class EvdevTap;

// The event nodes of /dev/input and what the tap does with each: it opens every node (read-only) to
// learn what the node is, and asks the tap which ones it holds. Our own devices are not listed.
class EvdevDeviceInventory : public InputDeviceInventory {
  public:
    explicit EvdevDeviceInventory(const EvdevTap& tap, std::filesystem::path folder = "/dev/input",
                                  DeviceIdentity own = virtualKeyboardIdentity);

    std::vector<InputDeviceStatus> devices() const override;

    // What the list says of a keyboard another program holds (its grab refused as busy).
    static constexpr const char* heldElsewhere = "held by another program";

    // Why a node the tap leaves alone is left alone, as Diagnostics says it.
    static std::string reason(DeviceClass::LeftAlone leftAlone);

  private:
    const EvdevTap& tap_;
    std::filesystem::path folder_;
    DeviceIdentity own_;
};

}  // namespace corvantis
