/*
 * Draws the tray icon and words its tooltip, both from the State the caller passes in. icon() runs
 * badge() once per listed size, and badge() paints the ground with fill()'s colour before
 * drawSign() lays the sign over it. No state is kept here: the scheme is read while the icon is
 * drawn, so an icon already handed out keeps its colours until the caller asks for a new one.
 */
#include "theme/TrayBadge.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "theme/Icons.h"
#include "theme/Theme.h"

namespace corvantis::TrayBadge {

namespace {

// Sizes a tray host may ask for; each drawn for itself rather than scaled.
constexpr int sizes[] = {16, 22, 24, 32, 48, 64};

void drawSign(QPainter& painter, State state, const QRectF& box) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Signs are laid out on a grid of 16 units across the box, which is a pixel narrower than the
    // badge: at size 64 a unit is 63 / 16, about 3.94 pixels.
    const double unit = box.width() / 16.0;
    switch (state) {
        case State::active:
            Icons::icon(QStringLiteral("keyboard"), Qt::white)
                .paint(&painter, box.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit).toRect());
            return;
        case State::paused: {
            const double top = box.top() + 4 * unit;
            const double height = 8 * unit;
            // Bars at 4.5 to 7 and 9 to 11.5 units leave 4.5 free on either side, so the pair sits
            // centred.
            painter.drawRoundedRect(QRectF(box.left() + 4.5 * unit, top, 2.5 * unit, height), unit, unit);
            painter.drawRoundedRect(QRectF(box.left() + 9 * unit, top, 2.5 * unit, height), unit, unit);
            return;
        }
        case State::needsSetup: {
            const double middle = box.center().x();
            painter.drawRoundedRect(
                QRectF(middle - 1.25 * unit, box.top() + 3 * unit, 2.5 * unit, 6.5 * unit), unit, unit);
            // The dot spans 10.5 to 13.5 units, one unit below the bar's end at 9.5.
            painter.drawEllipse(QPointF(middle, box.top() + 12 * unit), 1.5 * unit, 1.5 * unit);
            return;
        }
    }
}

QPixmap badge(State state, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill(state));
    painter.drawRoundedRect(box, size / 4.5, size / 4.5);
    drawSign(painter, state, box);
    return pixmap;
}

}  // namespace

QColor fill(State state) {
    // A dark desktop's panel is darker still: its fills are a shade lighter.
    const bool dark = Theme::isDark();
    switch (state) {
        case State::active:
            return QColor::fromRgb(dark ? 0x4a7ef2 : 0x3468e0);
        case State::paused:
            return QColor::fromRgb(dark ? 0x7a7a84 : 0x6c6c76);
        case State::needsSetup:
            // Goes on to the return below, which also covers a value outside the enum.
            break;
    }
    return QColor::fromRgb(dark ? 0xc96a00 : 0xb85c00);
}

QIcon icon(State state) {
    QIcon icon;
    for (int size : sizes) {
        icon.addPixmap(badge(state, size));
    }
    return icon;
}

QString toolTip(State state) {
    switch (state) {
        case State::active:
            return QStringLiteral("Corvantis · Engine active");
        case State::paused:
            return QStringLiteral("Corvantis · Paused");
        case State::needsSetup:
            break;
    }
    return QStringLiteral("Corvantis · Setup required");
}

}  // namespace corvantis::TrayBadge
