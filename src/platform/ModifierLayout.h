#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvantis {

// Which keys the desktop's own keyboard layout makes modifiers, as the tap follows it (Caps Lock as
// Control, Alt and Super swapped…), for the diagnostics.
class ModifierLayout {
  public:
    struct Report {
        // Where the layout was read: "X11", "GNOME", "KDE", a file, or "default".
        std::string source;
        std::string rules;
        std::string model;
        std::string layout;
        std::string variant;
        std::string options;
        // False when the layout did not compile: every key keeps its positional role.
        bool compiled = false;
        // Each key that is a modifier or lock, and the role it has ("CAPSLOCK" → "left Control").
        std::vector<std::pair<std::string, std::string>> roles;
    };

    virtual ~ModifierLayout() = default;

    // Begins reading the layout and following its changes. Until then, and until its keymap has
    // compiled, every key keeps its positional role. Asking for the report begins it too.
    virtual void start() = 0;
    virtual Report report() = 0;
    // `changed` runs on the main thread whenever the report changes (the layout was re-read).
    virtual void onChanged(std::function<void()> changed) = 0;
};

}  // namespace corvantis
