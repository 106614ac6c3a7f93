#include "Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QStringList>

namespace corvantis::Theme {

QColor accent() {
    return QColor::fromRgbF(0.22f, 0.44f, 0.94f);
}
QColor accent(double opacity) {
    QColor colour = accent();
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}
QColor green() {
    return QColor(0x24, 0x9a, 0x4a);
}
QColor orange() {
    return QColor(0xd9, 0x7a, 0x06);
}
QColor red() {
    return QColor(0xd9, 0x30, 0x25);
}
QColor primaryText() {
    return QColor(0x1d, 0x1d, 0x1f);
}
QColor secondaryText() {
    return QColor(0x6e, 0x6e, 0x73);
}
QColor windowBackground() {
    return QColor(0xfb, 0xfb, 0xfd);
}
QColor controlBackground() {
    return QColor(0xf2, 0xf3, 0xf6);
}
QColor separator() {
    return QColor(0xdd, 0xde, 0xe3);
}

QString css(const QColor& colour) {
    if (colour.alpha() == 255) {
        return colour.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

namespace {

QStringList uiFamilies() {
    return {QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Noto Sans KR"), QStringLiteral("Noto Sans"),
            QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
}

QString styleSheet() {
    const QString accentCss = css(accent());
    const QString accentHover = css(accent().darker(112));
    QString sheet = QStringLiteral(R"(
QWidget { color: %PRIMARY%; }
QToolTip { color: %PRIMARY%; background: white; border: 1px solid %SEP%; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QLineEdit {
  background: white; border: 1px solid %SEP%; border-radius: 7px; padding: 5px 9px;
  selection-background-color: %ACCENT_SOFT%; selection-color: %PRIMARY%;
}
QLineEdit:focus { border: 1px solid %ACCENT%; }
QPushButton {
  background: white; border: 1px solid %SEP%; border-radius: 7px; padding: 6px 14px; min-height: 18px;
}
QPushButton:hover { background: #f7f8fb; border-color: #c9cbd3; }
QPushButton:pressed { background: #eceef3; }
QPushButton:disabled { color: #a9abb3; background: #f6f6f8; border-color: #e6e7eb; }
QPushButton[prominent="true"] {
  background: %ACCENT%; color: white; border: 1px solid %ACCENT%; font-weight: 600;
}
QPushButton[prominent="true"]:hover { background: %ACCENT_HOVER%; border-color: %ACCENT_HOVER%; }
QPushButton[prominent="true"]:disabled { background: %ACCENT_DISABLED%; border-color: transparent; color: white; }
QPushButton[destructive="true"] { color: %RED%; }
QPushButton[flat="true"] { background: transparent; border: none; }
QComboBox {
  background: white; border: 1px solid %SEP%; border-radius: 7px; padding: 5px 9px; min-height: 18px;
}
QComboBox:hover { border-color: #c9cbd3; }
QComboBox::drop-down { border: none; width: 22px; }
QComboBox::down-arrow { image: url(:/icons/chevron.down.svg); width: 12px; height: 12px; }
QComboBox QAbstractItemView {
  background: white; border: 1px solid %SEP%; selection-background-color: %ACCENT_SOFT%;
  selection-color: %PRIMARY%; outline: none;
}
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: #c8c9cf; border-radius: 3px; min-height: 30px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QFrame[divider="true"] { background: %SEP%; border: none; }
QPushButton[keycap="true"] {
  padding: 6px 3px; border-radius: 6px; background: white; border: 1px solid #d6d8de;
  border-bottom: 2px solid #c9cbd3;
}
QPushButton[keycap="true"][highlighted="true"] {
  background: %ACCENT_SOFT%; border: 1.5px solid %ACCENT%; color: %ACCENT%; font-weight: 600;
}
QPushButton[chip="true"] { border-radius: 13px; padding: 4px 12px; }
QPushButton[chip="true"]:checked {
  background: %ACCENT_SOFT%; border: 1px solid %ACCENT%; color: %ACCENT%; font-weight: 600;
}
QPushButton[segment="left"], QPushButton[segment="right"] {
  padding: 5px 18px; background: white; min-width: 104px; border-radius: 0px;
}
QPushButton[segment="left"] { border-top-left-radius: 7px; border-bottom-left-radius: 7px; }
QPushButton[segment="right"] { border-top-right-radius: 7px; border-bottom-right-radius: 7px; border-left: none; }
QPushButton[segment="left"]:checked, QPushButton[segment="right"]:checked {
  background: %ACCENT%; color: white; border-color: %ACCENT%; font-weight: 600;
}
)");
    sheet.replace(QStringLiteral("%PRIMARY%"), css(primaryText()));
    sheet.replace(QStringLiteral("%SEP%"), css(separator()));
    sheet.replace(QStringLiteral("%ACCENT_SOFT%"), css(accent(0.22)));
    sheet.replace(QStringLiteral("%ACCENT_DISABLED%"), css(accent(0.35)));
    sheet.replace(QStringLiteral("%ACCENT_HOVER%"), accentHover);
    sheet.replace(QStringLiteral("%ACCENT%"), accentCss);
    sheet.replace(QStringLiteral("%RED%"), css(red()));
    return sheet;
}

}  // namespace

void apply(QApplication& app) {
    QFont font = app.font();
    font.setFamilies(uiFamilies());
    font.setPointSize(10);
    app.setFont(font);

    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, windowBackground());
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, primaryText());
    palette.setColor(QPalette::Text, primaryText());
    palette.setColor(QPalette::ButtonText, primaryText());
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, secondaryText().lighter(130));
    palette.setColor(QPalette::Link, accent());
    app.setPalette(palette);
    app.setStyleSheet(styleSheet());
}

QFont monospace(int pointSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

QFont text(double pointSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(uiFamilies());
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

void makeCaption(QLabel* label, const QColor& colour) {
    QFont font = label->font();
    font.setPointSizeF(9);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(colour)));
    label->setWordWrap(true);
}

void makeSecondary(QLabel* label) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(secondaryText())));
    label->setWordWrap(true);
}

void makeHeadline(QLabel* label, int pointSize) {
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
}

}  // namespace corvantis::Theme
