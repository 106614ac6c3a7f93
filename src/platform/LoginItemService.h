#pragma once

#include <optional>
#include <string>

namespace corvantis {

enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// Starting the program when the user logs in.
class LoginItemService {
  public:
    virtual ~LoginItemService() = default;

    virtual LoginItemStatus status() = 0;
    // Each returns an error description on failure, nothing on success.
    virtual std::optional<std::string> registerItem() = 0;
    virtual std::optional<std::string> unregisterItem() = 0;
    // Opens the system's list of login items; false when nothing could be asked to show it.
    virtual bool openSettings() = 0;
    // Whether this session starts enabled items by itself; where it does not, an enabled item opens
    // nothing at the next login.
    virtual bool sessionStartsItems() const { return true; }
};

}  // namespace corvantis
