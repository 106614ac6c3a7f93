/*
 * Paints a rounded rectangle from a fill, an outline colour and a radius; each setter stores its
 * value and asks Qt for a repaint.
 */
#include "Card.h"

#include <QPainter>

#include "Theme.h"

namespace corvantis {

Card::Card(QWidget* parent)
    : QFrame(parent), fill_(Theme::controlBackground()), outline_(Theme::separator()) {}

void Card::setFill(const QColor& fill) {
    fill_ = fill;
    update();
}

void Card::setOutline(const QColor& outline) {
    outline_ = outline;
    update();
}

void Card::setRadius(qreal radius) {
    radius_ = radius;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill_);
    painter.setPen(outline_.alpha() == 0 ? QPen(Qt::NoPen) : QPen(outline_, 1));
    // The 1-pixel pen is centred on the path, so the half-pixel inset keeps it inside: a width of
    // 100 runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

}  // namespace corvantis
