#pragma once

#include <QDBusConnection>
#include <QUrl>
#include <functional>

#include "Workspace.h"

namespace corvantis {

// The desktop's file manager. There are no privacy panes to open on Linux: the caller shows the steps
// that grant a permission instead. A file is shown selected through the freedesktop FileManager1
// service; without one, its folder is opened.
class DesktopWorkspace final : public Workspace {
  public:
    // False when nothing could be asked to open the address.
    using UrlOpener = std::function<bool(const QUrl&)>;

    DesktopWorkspace();
    DesktopWorkspace(QDBusConnection bus, UrlOpener openUrl);

    bool openPrivacyPane(const std::string& anchor) override;
    // Returns at once; the fallback, if needed, follows when the file manager has answered.
    void revealFile(const std::filesystem::path& file, std::function<void(Revealed)> done) override;

  private:
    QDBusConnection bus_;
    UrlOpener openUrl_;
};

}  // namespace corvantis
