#pragma once

#include <cstdint>
#include <string_view>

namespace corvantis {

// How an input device introduces itself (name, ids, phys).
struct DeviceIdentity {
    std::string_view name;
    std::uint16_t bustype = 0;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::uint16_t version = 0;
    std::string_view phys;
};

// Our own uinput keyboard. The tap recognises the device by these values and never grabs it, so what
// we write there (passed keys, posted shortcuts) never comes back to the tap: that is how our own
// events stay out of the rules on this platform.
inline constexpr DeviceIdentity virtualKeyboardIdentity{
    .name = "Corvantis Virtual Keyboard",
    .bustype = 0x06,  // BUS_VIRTUAL
    .vendor = 0x1209,
    .product = 0xC0A5,
    .version = 1,
    .phys = "corvantis/virtual-keyboard",
};

}  // namespace corvantis
