#pragma once

#include <QString>
#include <string>

#include "DocumentLimits.h"

namespace corvantis {

// The user's file may hold names of any length (only imports are bounded). Laying out a name of
// 100 KB costs the window seconds on every redraw, so what is drawn or edited is cut to a length
// no real name reaches; the stored name itself is left as it is until the user edits it.
inline constexpr int shownNameLimit = typedNameLimit;

// The name as a label or picker shows it: cut names end in "…".
QString shownName(const std::string& name);

// The name as a text field holds it: cut to the field's maximum length, without a mark, since the
// mark would become part of the name at the first edit.
QString editableName(const std::string& name);

}  // namespace corvantis
