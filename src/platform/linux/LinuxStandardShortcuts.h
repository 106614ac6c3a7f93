#pragma once

#include "StandardShortcuts.h"

namespace corvantis {

// The desktop's own keystrokes: Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z, Ctrl+Shift+Z, Ctrl+A; a bare Super tap
// for the launcher and for the overview (written as Left Command with the Command flag, which the
// poster sends as that key alone); Super+D for the desktop.
class LinuxStandardShortcuts : public StandardShortcuts {
  public:
    std::optional<KeyChord> chordFor(Action action) const override;
};

}  // namespace corvantis
