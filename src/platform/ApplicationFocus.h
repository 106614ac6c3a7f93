#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvantis {

// Which application has the keyboard focus, as the desktop tells it through its own events (never by
// asking again and again), and which have windows open. Rules for applications run only where this
// knows the focus.
class ApplicationFocus {
  public:
    enum class State {
        // Not known yet: the desktop has not answered.
        starting,
        // The desktop tells every focus change.
        following,
        // GNOME Shell tells it only through the program's extension, which it does not have…
        extensionMissing,
        // … which it has but is not enabled…
        extensionDisabled,
        // … or which it could not run (an error, or another Shell version than the extension's).
        extensionFailed,
        // The session offers no way to know.
        unsupported,
    };

    // One open window: the ids its application goes by, the best first (a desktop-file id where the
    // desktop knows one, its app id, its X11 class and instance), and its title.
    struct Window {
        std::vector<std::string> ids;
        std::string title;

        friend bool operator==(const Window&, const Window&) = default;
    };

    virtual ~ApplicationFocus() = default;

    // Begins following the desktop. Until then the state is `starting`.
    virtual void start() = 0;
    virtual State state() const = 0;
    // How the focus is followed, for the Setup page: "X11", "wlroots", "KWin", "GNOME Shell"; or the
    // session's kind when it cannot be.
    virtual std::string route() const = 0;
    // The focused window; no ids when none has the focus or it is not known.
    virtual Window focused() const = 0;
    virtual std::vector<Window> openWindows() const = 0;
    // `changed` runs on the main thread after the focus, the open windows or the state changed.
    virtual void onChanged(std::function<void()> changed) = 0;

    // Where the desktop needs an extension: its id ("…@corvantis"), for the user to enable.
    virtual std::string extensionId() const { return {}; }
    // Asks the desktop to enable its extension; the outcome shows in state().
    virtual void enableExtension() {}
};

}  // namespace corvantis
