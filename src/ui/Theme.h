#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QLabel;
class QWidget;

namespace corvantis::Theme {

// The window's tint: sRGB (0.22, 0.44, 0.94).
QColor accent();
QColor accent(double opacity);
QColor green();
QColor orange();
QColor red();
QColor primaryText();
QColor secondaryText();
QColor windowBackground();
QColor controlBackground();
QColor separator();

// Hex form "#rrggbb" or "rgba(r,g,b,a)" for style sheets.
QString css(const QColor& colour);

// Fonts, application-wide style sheet and palette; Korean text needs a CJK face first in the family list.
void apply(QApplication& app);

QFont monospace(int pointSize, QFont::Weight weight = QFont::Normal);
// The interface face at a given size, with its CJK-first family list set explicitly.
QFont text(double pointSize, QFont::Weight weight = QFont::Normal);

// Shortcuts for the text roles the pages use, so every label of a role looks the same.
void makeCaption(QLabel* label, const QColor& colour);
void makeSecondary(QLabel* label);
void makeHeadline(QLabel* label, int pointSize = 13);

}  // namespace corvantis::Theme
