#pragma once

#include <cstdint>
#include <optional>

#include "Action.h"

namespace corvantis {

struct KeyChord {
    std::int64_t code = 0;
    std::uint64_t flags = 0;
};

// The platform's keystrokes for the editing and system actions (copy, paste, the launcher…),
// in the virtual-key layout. Empty for actions that are not plain shortcuts.
class StandardShortcuts {
  public:
    virtual ~StandardShortcuts() = default;
    virtual std::optional<KeyChord> chordFor(Action action) const = 0;
};

}  // namespace corvantis
