/*
 * Holds the colour scheme in force and derives the look of the program from it: colours, palette,
 * style sheet, fonts and the focus ring. The colour functions answer for the scheme at the time of
 * the call, so a colour that a widget keeps has to be fetched again after a switch. At the start
 * the scheme is stored before apply; later switchScheme stores the new one, runs apply again and
 * then emits the notifier's signal, on which the closures registered through follow ask their role
 * functions anew. The lists of colour pairs are built from the same functions, so a changed colour
 * reaches them by itself.
 */
#include "theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStringList>
#include <cmath>

#include "theme/ApplicationStyle.h"
#include "theme/Icons.h"
#include "theme/InterfaceFont.h"
#include "theme/SchemeNotifier.h"

namespace corvantis::Theme {

namespace {

// Read at every scheme-dependent lookup, which is why a QColor already handed out does not change
// with it. Code that runs before setScheme gets the light colours.
Scheme current = Scheme::light;

// One colour per scheme.
QColor pick(QRgb light, QRgb dark) {
    // QColor::fromRgb ignores the alpha byte and returns an opaque colour, so the six-digit
    // literals below, whose top byte is zero, do not come out transparent.
    return QColor::fromRgb(current == Scheme::dark ? dark : light);
}

}  // namespace

// Stores the scheme and does nothing else: no palette changes and no follower runs. In a running
// program it would also make a following switchScheme to the same scheme return at once.
void setScheme(Scheme scheme) {
    current = scheme;
}
// Compares background with text instead of using a fixed threshold: a window of lightness 40 under
// text of 220 is dark, and equal values count as light. After apply the application's palette is
// our own, so asking about that one would only tell which scheme was applied.
bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}
Scheme scheme() {
    return current;
}
bool isDark() {
    return current == Scheme::dark;
}

QColor accent() {
    return QColor::fromRgbF(0.22f, 0.44f, 0.94f);
}
// The opacity runs from 0 to 1. For example, accent(0.22) has an alpha of 56 out of 255, which
// css() writes as rgba(56,112,240,56).
QColor accent(double opacity) {
    QColor colour = accent();
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}
QColor accentText() {
    return pick(0x2a58c4, 0x86a8ff);
}
// The same in both schemes, because the text on it is white in both.
QColor prominentFill() {
    return QColor::fromRgb(0x2f62d8);
}
QColor green() {
    return pick(0x1f7a3a, 0x5fd17f);
}
QColor orange() {
    return pick(0xa65800, 0xf2a444);
}
QColor red() {
    return pick(0xc42b1f, 0xff7a70);
}
QColor primaryText() {
    return pick(0x1d1d1f, 0xececf0);
}
QColor secondaryText() {
    return pick(0x65656a, 0xa3a3ab);
}
// Tied to the secondary colour, so a change there also changes the hints in fields.
QColor placeholderText() {
    return secondaryText();
}
QColor disabledText() {
    return pick(0xa9abb3, 0x6c6d75);
}
QColor windowBackground() {
    return pick(0xfbfbfd, 0x1c1c1f);
}
QColor controlBackground() {
    return pick(0xf2f3f6, 0x242428);
}
QColor surface() {
    return pick(0xffffff, 0x2c2c31);
}
QColor surfaceHover() {
    return pick(0xf7f8fb, 0x35353b);
}
QColor surfacePressed() {
    return pick(0xeceef3, 0x3d3d44);
}
QColor cardFill() {
    return pick(0xeaecf1, 0x2e2f34);
}
QColor separator() {
    return pick(0xdddee3, 0x3b3c42);
}
QColor strongOutline() {
    return pick(0xc9cbd3, 0x55565e);
}
QColor switchTrack() {
    return pick(0xd4d5db, 0x4a4b52);
}
QColor controlOutline() {
    return pick(0x86878f, 0x80818a);
}
QColor ringOnAccent() {
    return pick(0x0a1a40, 0xc9d8ff);
}
// Translucent, so it shades whatever lies beneath: white at 18/255, about 7 percent, lightens a
// dark surface, and black at 12/255, about 5 percent, darkens a light one. It has to go through
// over() before its contrast can be measured.
QColor faintFill() {
    return isDark() ? QColor(255, 255, 255, 18) : QColor(0, 0, 0, 12);
}

QString css(const QColor& colour) {
    // The hex form has no room for alpha, so only opaque colours may take it. In the other form
    // alpha is a whole number from 0 to 255 like the channels, which Qt's style sheets accept.
    if (colour.alpha() == 255) {
        return colour.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// Mixes each channel by the alpha of the top colour. The base counts as opaque whatever its own
// alpha, and the result is opaque. For example, black at alpha 12 over a channel of 251 gives 251
// * 243/255, about 239.
QColor over(const QColor& top, const QColor& base) {
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1.0 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), base.redF())),
                            static_cast<float>(mix(top.greenF(), base.greenF())),
                            static_cast<float>(mix(top.blueF(), base.blueF())));
}

namespace {

// Relative luminance: each sRGB channel is made linear and then weighted, green the most. The
// weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part, which is why
// translucent colours must be flattened first.
double luminance(const QColor& colour) {
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white and black give 1.05 / 0.05 = 21, and two equal colours
    // give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Answers for the scheme of the moment, so covering both takes one call under each; setScheme
// alone is enough for that. Translucent backgrounds are laid over their surface here because
// contrastRatio() ignores alpha. The 0.22 for key caps and chips repeats %ACCENT_SOFT% in
// styleSheet(), and the two have to change together.
std::vector<TextPair> textPairs() {
    const QColor window = windowBackground();
    const QColor control = controlBackground();
    const QColor white(Qt::white);
    // The role's colour is opaque, so its alpha is lowered before mixing. Left at 1, over() would
    // return plain orange and the window would not count at all.
    QColor bannerTint = orange();
    bannerTint.setAlphaF(0.08f);
    const QColor banner = over(bannerTint, window);
    return {
        {QStringLiteral("primary on window"), primaryText(), window},
        {QStringLiteral("primary on sidebar and cards"), primaryText(), control},
        {QStringLiteral("primary on fields and tiles"), primaryText(), surface()},
        {QStringLiteral("primary on hovered tiles"), primaryText(), surfaceHover()},
        {QStringLiteral("secondary on window"), secondaryText(), window},
        {QStringLiteral("secondary on sidebar and cards"), secondaryText(), control},
        {QStringLiteral("secondary on fields"), secondaryText(), surface()},
        {QStringLiteral("secondary on engine card"), secondaryText(), cardFill()},
        {QStringLiteral("secondary on warning banner"), secondaryText(), banner},
        {QStringLiteral("secondary on version badge"), secondaryText(), over(faintFill(), window)},
        {QStringLiteral("placeholder in fields"), placeholderText(), surface()},
        {QStringLiteral("accent text on window"), accentText(), window},
        {QStringLiteral("accent text on current navigation entry"), accentText(),
         over(accent(0.12), control)},
        {QStringLiteral("accent text on current action tile"), accentText(), over(accent(0.10), surface())},
        {QStringLiteral("accent text on chosen key cap and chip"), accentText(),
         over(accent(0.22), surface())},
        {QStringLiteral("green on window"), green(), window},
        {QStringLiteral("green on engine card"), green(), cardFill()},
        {QStringLiteral("orange on window"), orange(), window},
        {QStringLiteral("orange on cards"), orange(), control},
        {QStringLiteral("red on window"), red(), window},
        {QStringLiteral("red on cards"), red(), control},
        {QStringLiteral("red on buttons"), red(), surface()},
        {QStringLiteral("white on prominent buttons"), white, prominentFill()},
    };
}

// Pairs three marks with each of four surfaces and then adds four single cases, 16 entries in all.
// Like textPairs() it describes the current scheme only.
std::vector<TextPair> markPairs() {
    const QColor ring = accent();
    std::vector<TextPair> pairs;
    for (const auto& [name, background] :
         {std::pair{QStringLiteral("window"), windowBackground()},
          std::pair{QStringLiteral("sidebar and cards"), controlBackground()},
          std::pair{QStringLiteral("fields and tiles"), surface()},
          std::pair{QStringLiteral("engine card"), cardFill()}}) {
        pairs.push_back({QStringLiteral("focus ring on ") + name, ring, background});
        pairs.push_back({QStringLiteral("off switch's edge on ") + name, controlOutline(), background});
        pairs.push_back({QStringLiteral("on switch on ") + name, accent(), background});
    }
    // This ring lies between the button's fill and the page around it, so it is paired with both.
    pairs.push_back({QStringLiteral("focus ring of a prominent button against the page"), ringOnAccent(),
                     windowBackground()});
    pairs.push_back({QStringLiteral("focus ring of a prominent button against its fill"), ringOnAccent(),
                     prominentFill()});
    // Off, the track is the surface's colour: the knob's edge stands out on it and on the white knob.
    pairs.push_back({QStringLiteral("off switch's knob edge on its track"), controlOutline(), surface()});
    pairs.push_back(
        {QStringLiteral("off switch's knob edge on the knob"), controlOutline(), QColor(Qt::white)});
    return pairs;
}

// Saves and restores the painter, so the caller's pen, brush and render hints survive the call.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent(), focusRingWidth));
    // A pen is centred on its path, so the path moves inwards by half the width and the ring stays
    // inside the box. For a box from 0 to 20 the path runs from 1 to 19 and the ink covers 0 to 2
    // and 18 to 20.
    const double inset = focusRingWidth / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

namespace {

// Our own cut of Noto Sans CJK KR first: it holds every glyph the interface spells out, so the
// full face is opened only for text the user brings (see InterfaceFont).
const QStringList& uiFamilies() {
    // The order is the preference, and later families also serve for glyphs that earlier ones
    // lack. One list feeds apply(), text() and cssTextFamilies(), so widgets and style sheets ask
    // for the same faces.
    static const QStringList families{InterfaceFont::family,          QStringLiteral("Noto Sans CJK KR"),
                                      QStringLiteral("Noto Sans KR"), QStringLiteral("Noto Sans"),
                                      QStringLiteral("DejaVu Sans"),  QStringLiteral("sans-serif")};
    return families;
}

// Focused controls trade one pixel of padding for the second pixel of their accent ring, so nothing
// moves when the focus arrives. Text colours come from the palette: a colour rule matching every widget
// would override the labels' own palettes, and would draw placeholders and disabled text in the primary
// colour instead of theirs.
QString styleSheet() {
    // On a plain button the padding rule works out as 1 + 6 px above the text without focus and 2
    // + 5 px with it, 7 both times, and 15 at the sides. Order counts among equally specific
    // rules: the prominent rule comes after QPushButton:focus and would put its 1px border back,
    // so prominent buttons have a focus rule of their own. The slider's handle measures 16 + 2 px
    // across and 4 + 14 px down, which with a radius of 9 makes a circle.
    QString sheet = QStringLiteral(R"(
QToolTip { color: %PRIMARY%; background: %SURFACE%; border: 1px solid %SEP%; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QLineEdit {
  background: %SURFACE%; border: 1px solid %SEP%; border-radius: 7px; padding: 5px 9px;
  selection-background-color: %ACCENT_SOFT%; selection-color: %PRIMARY%;
}
QLineEdit:focus { border: 2px solid %ACCENT%; padding: 4px 8px; }
QPushButton {
  background: %SURFACE%; border: 1px solid %SEP%; border-radius: 7px; padding: 6px 14px; min-height: 18px;
  outline: none;
}
QPushButton:hover { background: %HOVER%; border-color: %STRONG%; }
QPushButton:pressed { background: %PRESSED%; }
QPushButton:focus { border: 2px solid %ACCENT%; padding: 5px 13px; }
QPushButton:disabled { color: %DISABLED%; background: %CONTROL%; border-color: %SEP%; }
QPushButton[prominent="true"] {
  background: %PROMINENT%; color: white; border: 1px solid %PROMINENT%; font-weight: 600;
}
QPushButton[prominent="true"]:hover { background: %PROMINENT_HOVER%; border-color: %PROMINENT_HOVER%; }
QPushButton[prominent="true"]:focus { border: 2px solid %RING_ON_ACCENT%; }
QPushButton[prominent="true"]:disabled { background: %ACCENT_DISABLED%; border-color: transparent; color: white; }
QPushButton[destructive="true"] { color: %RED%; }
QPushButton[destructive="true"]:disabled { color: %DISABLED%; }
QPushButton[flat="true"] { background: transparent; border: none; }
QPushButton[link="true"] {
  background: transparent; border: none; color: %ACCENT_TEXT%; padding: 2px 0px; text-align: left;
  text-decoration: underline;
}
QPushButton[link="true"]:focus { border: 2px solid %ACCENT%; padding: 0px 0px; }
QComboBox {
  background: %SURFACE%; border: 1px solid %SEP%; border-radius: 7px; padding: 5px 9px; min-height: 18px;
  combobox-popup: 0;
}
QComboBox:hover { border-color: %STRONG%; }
QComboBox:focus { border: 2px solid %ACCENT%; padding: 4px 8px; }
QComboBox::drop-down { border: none; width: 22px; }
QComboBox::down-arrow { image: url(:/icons/%CHEVRON%); width: 12px; height: 12px; }
QComboBox QAbstractItemView {
  background: %SURFACE%; border: 1px solid %SEP%; selection-background-color: %ACCENT_SOFT%;
  selection-color: %PRIMARY%; outline: none; padding: 3px;
}
QComboBox QAbstractItemView::item { padding: 5px 8px; border-radius: 5px; }
QComboBox QAbstractItemView::item:selected { background: %ACCENT_SOFT%; color: %PRIMARY%; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: %STRONG%; border-radius: 3px; min-height: 30px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QFrame[divider="true"] { background: %SEP%; border: none; }
QSlider:horizontal { min-height: 24px; }
QSlider::groove:horizontal { height: 4px; background: %TRACK%; border-radius: 2px; }
QSlider::sub-page:horizontal { background: %ACCENT%; border-radius: 2px; }
QSlider::handle:horizontal {
  background: %SURFACE%; border: 1px solid %OUTLINE%; width: 16px; margin: -7px 0; border-radius: 9px;
}
QSlider::handle:horizontal:focus { border: 3px solid %ACCENT%; width: 14px; }
QPushButton[keycap="true"] {
  padding: 6px 3px; border-radius: 6px; background: %SURFACE%; border: 1px solid %STRONG%;
  border-bottom: 2px solid %STRONG%;
}
QPushButton[keycap="true"]:focus { border: 2px solid %ACCENT%; padding: 5px 2px; }
QPushButton[keycap="true"][highlighted="true"] {
  background: %ACCENT_SOFT%; border: 1.5px solid %ACCENT%; color: %ACCENT_TEXT%; font-weight: 600;
}
QPushButton[chip="true"] { border-radius: 13px; padding: 4px 12px; }
QPushButton[chip="true"]:focus { padding: 3px 11px; }
QPushButton[chip="true"]:checked {
  background: %ACCENT_SOFT%; border: 1px solid %ACCENT%; color: %ACCENT_TEXT%; font-weight: 600;
}
QPushButton[chip="true"]:checked:focus { border: 2px solid %ACCENT%; }
QPushButton[segment="left"], QPushButton[segment="right"] {
  padding: 5px 18px; background: %SURFACE%; min-width: 104px; border-radius: 0px;
}
QPushButton[segment="left"] { border-top-left-radius: 7px; border-bottom-left-radius: 7px; }
QPushButton[segment="right"] { border-top-right-radius: 7px; border-bottom-right-radius: 7px; border-left: none; }
QPushButton[segment="left"]:checked, QPushButton[segment="right"]:checked {
  background: %PROMINENT%; color: white; border-color: %PROMINENT%; font-weight: 600;
}
QPushButton[segment="left"]:focus, QPushButton[segment="right"]:focus {
  border: 2px solid %ACCENT%; padding: 4px 17px;
}
QPushButton[segment="left"]:checked:focus, QPushButton[segment="right"]:checked:focus {
  border: 2px solid %RING_ON_ACCENT%;
}
)");
    // Both percent signs belong to the name, so %ACCENT% does not match inside %ACCENT_SOFT% and
    // the rows may stand in any order. A mark used in the sheet without a row here would stay in
    // it as text; %CHEVRON% is filled in separately because it stands for a file name. The hover
    // fill is derived: darker(112) divides the brightness by 1.12, taking the blue channel from
    // 216 to about 193.
    const std::pair<const char*, QColor> values[] = {
        {"%PRIMARY%", primaryText()},
        {"%SURFACE%", surface()},
        {"%HOVER%", surfaceHover()},
        {"%PRESSED%", surfacePressed()},
        {"%CONTROL%", controlBackground()},
        {"%STRONG%", strongOutline()},
        {"%TRACK%", switchTrack()},
        {"%DISABLED%", disabledText()},
        {"%SEP%", separator()},
        {"%ACCENT_SOFT%", accent(0.22)},
        {"%ACCENT_DISABLED%", accent(0.35)},
        {"%ACCENT_TEXT%", accentText()},
        {"%PROMINENT_HOVER%", prominentFill().darker(112)},
        {"%PROMINENT%", prominentFill()},
        {"%RING_ON_ACCENT%", ringOnAccent()},
        {"%OUTLINE%", controlOutline()},
        {"%ACCENT%", accent()},
        {"%RED%", red()},
    };
    for (const auto& [name, colour] : values) {
        // Replaces every occurrence. In the light scheme, 1px solid %SEP% becomes 1px solid
        // #dddee3.
        sheet.replace(QLatin1String(name), css(colour));
    }
    // A style sheet's picture is drawn in its own colours: the dark scheme needs a light chevron.
    sheet.replace(QLatin1String("%CHEVRON%"),
                  isDark() ? QLatin1String("chevron.down.on-dark.svg") : QLatin1String("chevron.down.svg"));
    return sheet;
}

}  // namespace

void apply(QApplication& app) {
    // Once per application; a scheme change only re-applies what follows.
    static QPointer<ApplicationStyle> style;
    if (!style) {
        // The name has to be read before setStyle() puts our style in place of the one in use.
        // QApplication then owns the new style, and the QPointer turns null when it is deleted, so
        // a later call would build another.
        style = new ApplicationStyle(QApplication::style()->name());
        QApplication::setStyle(style);
        // Registered before the font below asks for the family.
        InterfaceFont::install();
    }
    QFont font = app.font();
    font.setFamilies(uiFamilies());
    font.setPointSize(10);
    app.setFont(font);

    // Starts from the palette in use, so a role left out here would keep the colour of the
    // platform or of the previous scheme. Calls without a colour group write the active, inactive
    // and disabled groups alike.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, windowBackground());
    palette.setColor(QPalette::Base, surface());
    palette.setColor(QPalette::AlternateBase, controlBackground());
    palette.setColor(QPalette::Button, surface());
    palette.setColor(QPalette::WindowText, primaryText());
    palette.setColor(QPalette::Text, primaryText());
    palette.setColor(QPalette::ButtonText, primaryText());
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, surface());
    palette.setColor(QPalette::ToolTipText, primaryText());
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, placeholderText());
    palette.setColor(QPalette::Link, accentText());
    palette.setColor(QPalette::Light, surfaceHover());
    palette.setColor(QPalette::Midlight, surfacePressed());
    palette.setColor(QPalette::Mid, strongOutline());
    palette.setColor(QPalette::Dark, separator());
    palette.setColor(QPalette::Shadow, isDark() ? QColor(0, 0, 0) : QColor(0x9a, 0x9b, 0xa3));
    // Has to follow the calls above, which would otherwise overwrite the disabled colours with the
    // normal ones.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText());
    }
    app.setPalette(palette);
    // The sheet contains finished colour values and does not follow the palette, so it is built
    // again on every call.
    app.setStyleSheet(styleSheet());
}

void switchScheme(QApplication& app, Scheme scheme) {
    // Spares a full restyling of all widgets when the scheme is already in force.
    if (scheme == current) {
        return;
    }
    // The order matters: apply() and the followers read the stored scheme, so it changes first.
    // The followers come last, when the application's palette and style sheet are already the new
    // ones.
    setScheme(scheme);
    apply(app);
    emit SchemeNotifier::instance().changed();
}

// The owner is the connection's context object: Qt drops the connection when the owner is
// destroyed, which is why the closures below can hold a plain pointer to it. Nothing runs at the
// time of the call, so callers do the first styling themselves.
void follow(QObject* owner, std::function<void()> restyle) {
    QObject::connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, owner, std::move(restyle));
}

// Edits a copy of the widget's palette and sets it back, leaving the other roles as they were. The
// colour goes into all groups, so disabled text takes it too. Roles set this way no longer follow
// the application's palette, and a colour that depends on the scheme has to be set again after a
// switch.
void setTextInk(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole ink : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(ink, colour);
    }
    widget->setPalette(palette);
}

void setTextColour(QLabel* label, Role role) {
    // Captures the role and not its colour, so each run asks for the colour under the scheme then
    // in force. Followers run in the order they were connected, so if a label is given two roles,
    // the later one also wins after a switch.
    auto restyle = [label, role] { setTextInk(label, role()); };
    restyle();
    follow(label, restyle);
}

void setPixmap(QLabel* label, const QString& symbol, Role role, int size) {
    // The closure holds its own copy of the symbol's name and asks for a newly tinted picture on
    // each run, since a finished pixmap cannot change its colour.
    auto restyle = [label, symbol, role, size] { label->setPixmap(Icons::pixmap(symbol, role(), size)); };
    restyle();
    follow(label, restyle);
}

void setIcon(QAbstractButton* button, const QString& symbol, Role role) {
    // Works as for labels, but hands over an icon, which leaves the size to the button.
    auto restyle = [button, symbol, role] { button->setIcon(Icons::icon(symbol, role())); };
    restyle();
    follow(button, restyle);
}

QFont monospace(int pointSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font supplies the remaining attributes, while the families are replaced
    // by our own list. The style hint steers Qt to another fixed-width face if none of the names
    // is found.
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

QString cssTextFamilies() {
    // Rule rows ask for it at every refresh: quoted once.
    static const QString families = [] {
        QStringList quoted;
        for (const QString& family : uiFamilies()) {
            // Family names with spaces are quoted, but sans-serif must stay bare: in quotes it
            // would be the name of a font and not the generic keyword. The result ends in 'DejaVu
            // Sans', sans-serif.
            quoted << (family == QLatin1String("sans-serif")
                           ? family
                           : QLatin1Char('\'') + family + QLatin1Char('\''));
        }
        return quoted.join(QLatin1String(", "));
    }();
    return families;
}

// A default QFont starts from the application's font, so attributes not set here come from there.
// The size may be fractional and must be above zero.
QFont text(double pointSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(uiFamilies());
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// Starts from the label's own font, so only the size changes and a weight set earlier is kept. The
// colour follows the scheme through setTextColour().
void makeCaption(QLabel* label, Role role) {
    QFont font = label->font();
    font.setPointSizeF(9);
    label->setFont(font);
    setTextColour(label, role);
    label->setWordWrap(true);
}

// Leaves the font alone, so it can be combined with a size set elsewhere.
void makeSecondary(QLabel* label) {
    setTextColour(label, secondaryText);
    label->setWordWrap(true);
}

// Sets no colour: the text keeps the palette's, which apply() renews on a switch, so no follower
// is needed.
void makeHeadline(QLabel* label, int pointSize) {
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
}

}  // namespace corvantis::Theme
