#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvantis {

// The applications installed for the desktop's menus (their desktop entries), for choosing the ones a
// rule is for and for knowing a focused window by its entry.
class InstalledApplications {
  public:
    struct Entry {
        // The desktop-file id without ".desktop" ("org.gnome.TextEditor").
        std::string id;
        std::string name;
        // An icon name of the theme, or an absolute path.
        std::string icon;
        // StartupWMClass: the class (or Wayland app id) its windows go by, when it differs from the id.
        std::string windowClass;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    virtual ~InstalledApplications() = default;

    // Reads the entries off the main thread (once; later calls do nothing) and runs `loaded` on the
    // main thread when they are in.
    virtual void load(std::function<void()> loaded) = 0;
    // Nothing until loaded; sorted by name.
    virtual const std::vector<Entry>& entries() const = 0;
};

}  // namespace corvantis
