#include "TintedSvgIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <utility>

namespace corvantis {

namespace {

// Our drawings use pure black for the ink; white stays white (cut-outs on filled shapes).
QByteArray tint(QByteArray svg, const QColor& colour) {
    const QByteArray name = colour.name(QColor::HexRgb).toLatin1();
    svg.replace("#000000", name);
    if (colour.alpha() < 255) {
        svg.replace("<svg ", "<svg opacity=\"" + QByteArray::number(colour.alphaF(), 'f', 3) + "\" ");
    }
    return svg;
}

}  // namespace

TintedSvgIconEngine::TintedSvgIconEngine(QByteArray svg, QColor colour)
    : tinted_(tint(std::move(svg), colour)) {}

void TintedSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    QSvgRenderer renderer(tinted_);
    painter->save();
    if (mode == QIcon::Disabled) {
        painter->setOpacity(painter->opacity() * 0.35);
    }
    renderer.render(painter, QRectF(rect));
    painter->restore();
}

QPixmap TintedSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TintedSvgIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                          qreal scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(0, 0), image.size()), mode, state);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(scale);
    return result;
}

QIconEngine* TintedSvgIconEngine::clone() const {
    auto* copy = new TintedSvgIconEngine(QByteArray(), QColor());
    copy->tinted_ = tinted_;
    return copy;
}

QString TintedSvgIconEngine::key() const {
    return QStringLiteral("corvantis-tinted-svg");
}

}  // namespace corvantis
