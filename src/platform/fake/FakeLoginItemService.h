#pragma once

#include <optional>
#include <string>
#include <vector>

#include "LoginItemService.h"

namespace corvantis {

// A login-item registry held in memory. A test sets what the next register or unregister answers
// and which state the registry reports afterwards.
class FakeLoginItemService : public LoginItemService {
  public:
    LoginItemStatus status() override { return current; }
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;
    bool openSettings() override {
        ++settingsOpened;
        return canOpenSettings;
    }
    bool sessionStartsItems() const override { return startsItems; }

    LoginItemStatus current = LoginItemStatus::notRegistered;
    // State after a successful register; `requiresApproval` stands for a registry that asks the user.
    LoginItemStatus afterRegister = LoginItemStatus::enabled;
    // When set, the next register or unregister fails with this description and changes nothing.
    std::optional<std::string> failure;

    std::vector<std::string> calls;
    int settingsOpened = 0;
    // False stands for a desktop without a file manager.
    bool canOpenSettings = true;
    // False stands for a session that starts no autostart entries (sway without a runner).
    bool startsItems = true;
};

}  // namespace corvantis
