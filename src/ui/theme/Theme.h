#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QApplication;
class QLabel;
class QObject;
class QPainter;
class QPalette;
class QRectF;
class QWidget;

namespace corvantis::Theme {

// Light follows the look of the original design; dark is the same theme for a dark desktop. The
// scheme is chosen before the window is built (see apply) and may change while it runs (see
// switchScheme), so every colour below answers for the scheme of the moment.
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
// The edge of an off switch and of a slider's handle: at least 3:1 against every surface they sit on.
QColor controlOutline();
// The focus ring where the control itself is filled with the accent (prominent buttons, the chosen
// segment): the accent ring would vanish against that fill.
QColor ringOnAccent();
// A faint wash over the window (hovered navigation entries, the version badge).
QColor faintFill();

// A colour by its role (one of the functions above), so it can be looked up again after a change.
using Role = QColor (*)();

// Hex form "#rrggbb" or "rgba(r,g,b,a)" for style sheets.
QString css(const QColor& colour);

// Fonts, application-wide style sheet and palette. The first call also registers the interface face.
void apply(QApplication& app);
// Changes the scheme of the running program: palette and style sheet, then every follower below.
void switchScheme(QApplication& app, Scheme scheme);

// Runs `restyle` after every scheme change while `owner` lives: for widgets that keep a colour, in a
// style sheet, their palette or a tinted picture, rather than looking it up as they paint.
void follow(QObject* owner, std::function<void()> restyle);
// A widget's text in a colour, through its palette: a style sheet of the widget's own would cost a style
// object and a parse of its own, at the start and at every scheme switch. All three text roles, since
// a label on a base-coloured background, or one whose text can be selected, draws with Text.
void setTextInk(QWidget* widget, const QColor& colour);
// A label's text in a role's colour, kept in step with the scheme.
void setTextColour(QLabel* label, Role role);
// A symbol drawn in a role's colour, as a label's picture or a button's icon, kept in step.
void setPixmap(QLabel* label, const QString& symbol, Role role, int size);
void setIcon(QAbstractButton* button, const QString& symbol, Role role);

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
// Every colour that marks a control's edge or state (focus rings, switches, the slider's handle) with
// the colours beside it, for the non-text check (3:1).
std::vector<TextPair> markPairs();

QFont monospace(int pointSize, QFont::Weight weight = QFont::Normal);
// The interface face at a given size, with its family list (our face, then the CJK system faces).
QFont text(double pointSize, QFont::Weight weight = QFont::Normal);
// The same family list as a style sheet's font-family value.
QString cssTextFamilies();

// Shortcuts for the text roles the pages use, so every label of a role looks the same.
void makeCaption(QLabel* label, Role role);
void makeSecondary(QLabel* label);
void makeHeadline(QLabel* label, int pointSize = 13);

}  // namespace corvantis::Theme
