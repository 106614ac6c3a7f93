#pragma once

#include <QString>

namespace corvantis::InterfaceFont {

// The window's own text face: the glyphs of Noto Sans CJK KR that the interface spells out, built
// into the program. Anything else in a text comes from the system's faces after it.
inline const QString family = QStringLiteral("Corvantis Sans");

// Registers the face with Qt once; false when it could not be loaded (the system faces then serve).
bool install();

}  // namespace corvantis::InterfaceFont
