#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace corvantis::PermissionSymbols {

// The shared icon set, plus drawings of our own for the symbols that only the Setup and Diagnostics
// pages use ("checkmark.shield.fill", "lock.shield", "dot.radiowaves.left.and.right"). A drawing the
// shared set gains later takes over.
QIcon icon(const QString& symbol, const QColor& colour);
QPixmap pixmap(const QString& symbol, const QColor& colour, int size);

}  // namespace corvantis::PermissionSymbols
