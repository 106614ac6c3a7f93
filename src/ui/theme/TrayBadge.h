#pragma once

#include <QColor>
#include <QIcon>

namespace corvantis::TrayBadge {

// What the tray item shows: remapping on, paused, or waiting for its setup.
enum class State { active, paused, needsSetup };

// The badge's fill. The panel behind a tray item may be black, white or anything between, and no
// desktop says which: each fill is of a middle lightness, at least 3:1 against both black and white,
// in either scheme, and its white sign at least 3:1 against the fill.
QColor fill(State state);
// A rounded badge in the state's fill with its white sign: a keyboard, two pause bars, or "!".
QIcon icon(State state);
// "Corvantis · Engine active", as the engine card words it.
QString toolTip(State state);

}  // namespace corvantis::TrayBadge
