/*
 * Changes a login-item state in memory and logs each attempt, failed ones included; nothing
 * returned means success.
 */
#include "FakeLoginItemService.h"

namespace corvantis {

std::optional<std::string> FakeLoginItemService::registerItem() {
    calls.emplace_back("register");
    // The failure stays set, so later calls fail too until it is reset.
    if (failure) {
        return failure;
    }
    current = afterRegister;
    return std::nullopt;
}

std::optional<std::string> FakeLoginItemService::unregisterItem() {
    calls.emplace_back("unregister");
    if (failure) {
        return failure;
    }
    current = LoginItemStatus::notRegistered;
    return std::nullopt;
}

}  // namespace corvantis
