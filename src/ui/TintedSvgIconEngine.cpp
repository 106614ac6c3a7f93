#include "TintedSvgIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <utility>

namespace corvantis {

namespace {

QString keyOf(const QByteArray& drawing) {
    return QStringLiteral("corvantis-icon:%1:%2:")
        .arg(qHash(drawing, 0), 0, 16)
        .arg(qHash(drawing, 0x9e3779b9), 0, 16);
}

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
    : tinted_(tint(std::move(svg), colour)), drawingKey_(keyOf(tinted_)) {}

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
    const QString key = cacheKey(size, mode, scale);
    QPixmap result;
    if (QPixmapCache::find(key, &result)) {
        return result;
    }
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(0, 0), image.size()), mode, state);
    }
    result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(scale);
    QPixmapCache::insert(key, result);
    return result;
}

QString TintedSvgIconEngine::cacheKey(const QSize& size, QIcon::Mode mode, qreal scale) const {
    return drawingKey_ +
           QStringLiteral("%1x%2@%3:%4").arg(size.width()).arg(size.height()).arg(scale).arg(int(mode));
}

QIconEngine* TintedSvgIconEngine::clone() const {
    // Built empty and then filled, because the source is already tinted: a second pass could add
    // another opacity attribute.
    auto* copy = new TintedSvgIconEngine(QByteArray(), QColor());
    copy->tinted_ = tinted_;
    copy->drawingKey_ = drawingKey_;
    return copy;
}

QString TintedSvgIconEngine::key() const {
    return QStringLiteral("corvantis-tinted-svg");
}

}  // namespace corvantis
