#include "widgets/ToggleSwitch.h"

#include <QPainter>

#include "theme/Theme.h"

namespace corvantis {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    return {44, 28};
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    // The track leaves room around it for the focus ring.
    const QRectF track = QRectF(rect()).adjusted(3, 3, -3, -3);
    const qreal radius = track.height() / 2;
    // Off, the track is a field's colour inside an edge that, like the knob's, stands out at 3:1 (KDE's
    // Breeze draws its off switches the same way).
    const QPen edge(Theme::controlOutline(), 1.5);
    painter.setPen(isChecked() ? QPen(Qt::NoPen) : edge);
    painter.setBrush(isChecked() ? Theme::accent() : Theme::surface());
    painter.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);

    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.setPen(isChecked() ? QPen(QColor(0, 0, 0, 30), 0.5) : QPen(Theme::controlOutline(), 1));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));

    if (hasFocus()) {
        painter.setOpacity(1.0);
        Theme::paintFocusRing(painter, QRectF(rect()), height() / 2.0);
    }
}

}  // namespace corvantis
