#pragma once

#include <filesystem>
#include <string>

namespace corvantis {

// Opening things in the desktop: privacy settings, the file manager.
class Workspace {
  public:
    virtual ~Workspace() = default;

    // Opens the privacy settings for an anchor ("Privacy_Accessibility", "Privacy_ListenEvent",
    // "Privacy_ScreenCapture"). False when the desktop has no such pane; the caller then shows
    // the steps that grant the permission itself.
    virtual bool openPrivacyPane(const std::string& anchor) = 0;
    // Shows the file selected in a file-manager window.
    virtual void revealFile(const std::filesystem::path& file) = 0;
};

}  // namespace corvantis
