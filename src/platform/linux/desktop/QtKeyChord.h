#pragma once

#include <optional>

#include "StandardShortcuts.h"

namespace corvantis {

// A key combination as Qt numbers it (a Qt::Key with Qt::KeyboardModifier bits, as KDE's global
// shortcut service stores it) as the key and flags to post. Nothing for a key with no place on the
// keyboard, or with a modifier the poster cannot hold (the keypad bit, group switch).
std::optional<KeyChord> chordFromQtKey(int combination);

}  // namespace corvantis
