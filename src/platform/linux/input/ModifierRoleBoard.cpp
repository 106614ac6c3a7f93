#include "input/ModifierRoleBoard.h"

#include <utility>

namespace corvantis {

ModifierRoleBoard::ModifierRoleBoard()
    : roles_(std::make_shared<const ModifierRoleMap>(ModifierRoleMap::positional())) {}

void ModifierRoleBoard::publish(std::shared_ptr<const ModifierRoleMap> roles) {
    if (!roles)
        roles = std::make_shared<const ModifierRoleMap>(ModifierRoleMap::positional());
    // The map first: a reader that sees the new version finds the new map.
    roles_.store(std::move(roles), std::memory_order_release);
    version_.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard guard(observerMutex_);
    if (published_)
        published_();
}

void ModifierRoleBoard::onPublish(std::function<void()> published) {
    std::lock_guard guard(observerMutex_);
    published_ = std::move(published);
}

}  // namespace corvantis
