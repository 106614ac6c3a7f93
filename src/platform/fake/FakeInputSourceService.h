#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "InputSourceService.h"

namespace corvantis {

// A fixed list of sources; selecting one makes it current unless the test makes selection fail.
class FakeInputSourceService : public InputSourceService {
  public:
    std::vector<InputSourceInfo> sources() override;
    std::optional<std::string> current() override { return currentId; }
    bool select(const std::string& id) override;

    std::vector<InputSourceInfo> available;
    std::optional<std::string> currentId;
    bool refusesSelection = false;
    // Every identifier asked for, refused ones included.
    std::vector<std::string> selections;
    // How often the list was asked for.
    std::atomic<int> listings{0};
    // Held by a test to keep sources() waiting, as a slow input-method service does.
    std::mutex listingGate;
};

}  // namespace corvantis
