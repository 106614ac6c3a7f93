#pragma once

#include "InputDeviceInventory.h"
#include "service/ServiceTap.h"

namespace corvantis {

// The input devices as the input service sees them: the last list it sent, with a fresh one asked
// for at each look (it arrives a moment later and is announced through onChanged).
class ServiceDeviceInventory final : public InputDeviceInventory {
  public:
    explicit ServiceDeviceInventory(ServiceTap& tap) : tap_(tap) {}

    std::vector<InputDeviceStatus> devices() const override {
        tap_.requestDevices();
        return tap_.devices();
    }
    void onChanged(std::function<void()> changed) override { tap_.onDevicesChanged(std::move(changed)); }

  private:
    ServiceTap& tap_;
};

}  // namespace corvantis
