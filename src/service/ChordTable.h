#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "Action.h"
#include "StandardShortcuts.h"

namespace corvantis {

// The keystrokes the session uses for the actions the service types, as the program last said.
struct ChordTable {
    std::array<std::optional<KeyChord>, Action::caseCount> actions{};
    // The desktop's own shortcut for switching input sources (GNOME's).
    std::optional<KeyChord> inputSwitch;
};

// Where the main thread publishes the chord table and the reader picks it up with one version
// compare per typed action, as with the router's snapshot.
class ChordBoard {
  public:
    ChordBoard() : table_(std::make_shared<const ChordTable>()) {}

    void publish(std::shared_ptr<const ChordTable> table) {
        table_.store(std::move(table), std::memory_order_release);
        version_.fetch_add(1, std::memory_order_release);
    }
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }
    std::shared_ptr<const ChordTable> current() const { return table_.load(std::memory_order_acquire); }

  private:
    std::atomic<std::shared_ptr<const ChordTable>> table_;
    std::atomic<std::uint64_t> version_{1};
};

}  // namespace corvantis
