#pragma once

#include <map>

#include "StandardShortcuts.h"

namespace corvantis {

// The classic Command-based table (Command+C for copy, Control+Up for the window overview, F11 for
// the desktop), so tests see fixed, well-known key codes. Tests may change or remove entries.
class FakeStandardShortcuts : public StandardShortcuts {
  public:
    FakeStandardShortcuts();

    std::optional<KeyChord> chordFor(Action action) const override;
    std::string missingReason(Action action) const override;

    std::map<Action::Case, KeyChord> chords;
    // What missingReason answers; nothing by default.
    std::map<Action::Case, std::string> missing;
};

}  // namespace corvantis
