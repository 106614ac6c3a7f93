#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Action.h"

namespace corvantis {

struct KeyChord {
    std::int64_t code = 0;
    std::uint64_t flags = 0;

    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// The platform's keystrokes for the editing and system actions (copy, paste, the launcher…),
// in the virtual-key layout. Empty for actions that are not plain shortcuts.
class StandardShortcuts {
  public:
    virtual ~StandardShortcuts() = default;
    virtual std::optional<KeyChord> chordFor(Action action) const = 0;
    // Why this desktop has no keystroke for a system action (the launcher, the overview, the desktop),
    // in words for the user; empty when it has one.
    virtual std::string missingReason(Action action) const {
        (void)action;
        return {};
    }
    // Called on the main thread when a chord may have changed (the desktop answered later).
    virtual void onChanged(std::function<void()> changed) { (void)changed; }
};

}  // namespace corvantis
