/*
 * Keeps colours as roles that paintEvent() calls afresh at each paint; a null outline means none,
 * while the fill must not be null.
 */
#include "widgets/Card.h"

#include <QPainter>

#include "theme/Theme.h"

namespace corvantis {

Card::Card(QWidget* parent) : QFrame(parent) {}

void Card::setFill(Theme::Role fill) {
    fill_ = fill;
    update();
}

void Card::setOutline(Theme::Role outline) {
    outline_ = outline;
    update();
}

void Card::hideOutline() {
    setOutline(nullptr);
}

void Card::setRadius(qreal radius) {
    radius_ = radius;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill_());
    painter.setPen(outline_ == nullptr ? QPen(Qt::NoPen) : QPen(outline_(), 1));
    // The one-pixel pen straddles its path: on a 100-pixel card, 0.5 to 99.5 keeps the stroke
    // within 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

}  // namespace corvantis
