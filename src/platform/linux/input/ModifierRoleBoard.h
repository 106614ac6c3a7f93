#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "input/ModifierRoleMap.h"

namespace corvantis {

// Where the main thread publishes the modifier roles of the session's layout and the tap's reader
// picks them up: the reader compares one version number per event and loads the map only when it
// changed, so the key path neither locks nor allocates.
class ModifierRoleBoard {
  public:
    ModifierRoleBoard();

    // Any thread.
    void publish(std::shared_ptr<const ModifierRoleMap> roles);
    // Told, on the publishing thread, after each publish (the program forwards the roles to the input
    // service). Replacing or clearing it waits for a call under way to end.
    void onPublish(std::function<void()> published);
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }
    std::shared_ptr<const ModifierRoleMap> current() const { return roles_.load(std::memory_order_acquire); }

  private:
    std::atomic<std::shared_ptr<const ModifierRoleMap>> roles_;
    std::atomic<std::uint64_t> version_{1};
    std::mutex observerMutex_;
    std::function<void()> published_;
};

}  // namespace corvantis
