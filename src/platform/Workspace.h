#pragma once

#include <filesystem>
#include <functional>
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
    // What the desktop was asked to do with a file to show: select it in a file manager, or, with no
    // file manager to answer, open its folder; or nothing could be asked at all.
    enum class Revealed { selected, folderOpened, nothing };
    // Shows the file selected in a file-manager window, or at least its folder; `done` says which, on
    // the calling thread, once it is known.
    virtual void revealFile(const std::filesystem::path& file, std::function<void(Revealed)> done) = 0;
};

}  // namespace corvantis
