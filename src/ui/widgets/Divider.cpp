/*
 * Fixes the thickness at one pixel, lets the length expand, and sets a "divider" property rather
 * than painting a colour here.
 */
#include "widgets/Divider.h"

namespace corvantis {

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QFrame(parent) {
    setProperty("divider", true);
    setFrameShape(QFrame::NoFrame);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

}  // namespace corvantis
