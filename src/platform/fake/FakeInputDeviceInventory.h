#pragma once

#include <vector>

#include "InputDeviceInventory.h"

namespace corvantis {

// Lists what the test puts in it.
class FakeInputDeviceInventory : public InputDeviceInventory {
  public:
    std::vector<InputDeviceStatus> devices() const override { return list; }

    std::vector<InputDeviceStatus> list;
};

}  // namespace corvantis
