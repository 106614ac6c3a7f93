#pragma once

#include <QUrl>
#include <filesystem>
#include <functional>

#include "LoginItemService.h"

namespace corvantis {

// Launch at login through the XDG autostart folder: "autostart/corvantis.desktop" in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config). An entry whose program exists is enabled;
// no entry, or one the desktop is told to skip (Hidden, X-GNOME-Autostart-enabled=false), is not
// registered; an entry whose program is gone is not found. Nothing here asks for approval.
class XdgLoginItems final : public LoginItemService {
  public:
    // False when nothing could be asked to open the address.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // `program` is what the entry starts: by default this running executable. Folders open in the
    // desktop's file manager unless `openUrl` says otherwise.
    XdgLoginItems();
    explicit XdgLoginItems(std::filesystem::path program, UrlOpener openUrl = {});

    LoginItemStatus status() override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;
    // Opens the autostart folder in the file manager, creating it first.
    bool openSettings() override;
    bool sessionStartsItems() const override;

    static std::filesystem::path autostartFolder();
    static std::filesystem::path entryFile();

  private:
    std::filesystem::path program_;
    UrlOpener openUrl_;
};

}  // namespace corvantis
