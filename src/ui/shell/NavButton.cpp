/*
 * Draws a navigation entry by hand and tracks the two flags its look depends on, current and
 * hovered. setCurrent() and the enter and leave events change a flag and ask for a repaint, and
 * paintEvent() derives the colours and the weight from the flags and the theme.
 */
#include "shell/NavButton.h"

#include <QPainter>

#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"

namespace corvantis {

NavButton::NavButton(const QString& page, const QString& label, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), page_(page), symbol_(symbol) {
    setObjectName(QStringLiteral("nav_%1").arg(page));
    setText(label);
    setAccessibleName(label);
    // The sidebar's entries are the window's pages; the one shown is the selected one.
    Accessibility::setRole(this, QAccessible::PageTab);
    // setCurrent() ignores a value equal to current_, so the initial unselected state has to be
    // announced here.
    Accessibility::setChecked(this, false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavButton::setCurrent(bool current) {
    if (current_ != current) {
        current_ = current;
        Accessibility::setChecked(this, current);
        update();
    }
}

QSize NavButton::sizeHint() const {
    // At least 36 pixels high, growing with large fonts: a font height of 18 gives 34 and so 36,
    // one of 24 gives 40.
    return {180, std::max(36, fontMetrics().height() + 16)};
}

void NavButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The current page's accent background wins over the hover fill when both flags are set.
    if (current_ || hovered_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(current_ ? Theme::accent(0.12) : Theme::faintFill());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QColor ink = current_ ? Theme::accentText() : Theme::primaryText();
    const int iconSize = 17;
    Icons::icon(symbol_, current_ ? Theme::accent() : Theme::secondaryText())
        .paint(&painter, QRect(12, (height() - iconSize) / 2, iconSize, iconSize));
    QFont font = this->font();
    font.setPointSizeF(10.5);
    font.setWeight(current_ ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(ink);
    // The text starts at 12 + 17 + 11 = 40 pixels, clear of the icon, and stops 8 before the right
    // edge.
    painter.drawText(rect().adjusted(12 + iconSize + 11, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        Theme::paintFocusRing(painter, QRectF(rect()), 8);
    }
}

}  // namespace corvantis
