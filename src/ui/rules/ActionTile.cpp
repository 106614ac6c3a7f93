#include "rules/ActionTile.h"

#include <QPainter>

#include "rules/ActionLook.h"
#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"

namespace corvantis {

ActionTile::ActionTile(Action action, QWidget* parent) : QAbstractButton(parent), action_(action) {
    setObjectName(QStringLiteral("actionTile_%1").arg(ActionLook::raw(action)));
    setText(ActionLook::title(action));
    setAccessibleName(text());
    // One of a set of which exactly one is the rule's action.
    Accessibility::setRole(this, QAccessible::RadioButton);
    Accessibility::setChecked(this, false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ActionTile::setCurrent(bool current) {
    if (current_ != current) {
        current_ = current;
        Accessibility::setChecked(this, current);
        update();
    }
}

QSize ActionTile::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return {textWidth + 56, std::max(40, fontMetrics().height() + 18)};
}

void ActionTile::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionTile::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (current_) {
        painter.setBrush(Theme::accent(0.10));
        painter.setPen(QPen(Theme::accent(), 1.5));
    } else {
        painter.setBrush(hovered_ ? Theme::surfaceHover() : Theme::surface());
        painter.setPen(QPen(Theme::separator(), 1));
    }
    painter.drawRoundedRect(box, 9, 9);

    const QColor ink = current_ ? Theme::accentText() : Theme::primaryText();
    const int iconSize = 18;
    const QRect iconRect(12, (height() - iconSize) / 2, iconSize, iconSize);
    Icons::icon(ActionLook::symbol(action_), current_ ? Theme::accent() : Theme::secondaryText())
        .paint(&painter, iconRect);

    QFont font = this->font();
    if (current_) {
        font.setWeight(QFont::DemiBold);
    }
    painter.setFont(font);
    painter.setPen(ink);
    const QRect textRect = rect().adjusted(iconRect.right() + 10, 0, -10, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, textRect.width()));

    if (hasFocus()) {
        Theme::paintFocusRing(painter, QRectF(rect()), 9);
    }
}

}  // namespace corvantis
