#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

class QApplication;
class QLabel;
class QPainter;
class QPalette;
class QRectF;
class QWidget;

namespace corvantis::Theme {

// Light follows the look of the original design; dark is the same theme for a dark desktop. The
// scheme is chosen before the window is built (see apply), so every colour below answers for it.
enum class Scheme { light, dark };
void setScheme(Scheme scheme);
// Whether a palette (the platform theme's, before ours replaces it) is a dark one.
bool paletteIsDark(const QPalette& palette);
Scheme scheme();
bool isDark();

// The window's tint: sRGB (0.22, 0.44, 0.94).
QColor accent();
QColor accent(double opacity);
// The tint where it is text on the window's surfaces: the same hue, deep enough to read (4.5:1).
QColor accentText();
// The fill of prominent buttons, deep enough for their white text.
QColor prominentFill();
QColor green();
QColor orange();
QColor red();
QColor primaryText();
QColor secondaryText();
QColor placeholderText();
QColor disabledText();
QColor windowBackground();
QColor controlBackground();
// Fields, tiles, key caps and plain buttons.
QColor surface();
QColor surfaceHover();
QColor surfacePressed();
// The engine card in the sidebar.
QColor cardFill();
QColor separator();
QColor strongOutline();
QColor switchTrack();
// A faint wash over the window (hovered navigation entries, the version badge).
QColor faintFill();

// Hex form "#rrggbb" or "rgba(r,g,b,a)" for style sheets.
QString css(const QColor& colour);

// Fonts, application-wide style sheet and palette; Korean text needs a CJK face first in the family list.
void apply(QApplication& app);

// The ring every focusable control draws while it has the keyboard focus.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius);
constexpr double focusRingWidth = 2.0;

// WCAG contrast of two opaque colours (1 to 21); `over` lays a translucent colour on an opaque one.
double contrastRatio(const QColor& a, const QColor& b);
QColor over(const QColor& top, const QColor& base);

// Every text colour of the theme with the backgrounds it is drawn on, for the contrast check.
struct TextPair {
    QString role;
    QColor text;
    QColor background;
};
std::vector<TextPair> textPairs();

QFont monospace(int pointSize, QFont::Weight weight = QFont::Normal);
// The interface face at a given size, with its CJK-first family list set explicitly.
QFont text(double pointSize, QFont::Weight weight = QFont::Normal);

// Shortcuts for the text roles the pages use, so every label of a role looks the same.
void makeCaption(QLabel* label, const QColor& colour);
void makeSecondary(QLabel* label);
void makeHeadline(QLabel* label, int pointSize = 13);

}  // namespace corvantis::Theme
