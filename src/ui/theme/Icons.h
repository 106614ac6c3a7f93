#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace corvantis::Icons {

// Each system symbol name the interface uses maps to a drawing of ours, so no button is ever blank.

// Our drawing in one colour. Used wherever the colour carries meaning (state, selection, accent).
QIcon icon(const QString& symbol, const QColor& colour);
// The desktop theme's icon for the symbol when it has one, else our drawing in the text colour.
QIcon themed(const QString& symbol);
QPixmap pixmap(const QString& symbol, const QColor& colour, int size);

// The freedesktop icon name that stands for the symbol; empty when there is none.
QString themeName(const QString& symbol);
bool hasDrawing(const QString& symbol);

}  // namespace corvantis::Icons
