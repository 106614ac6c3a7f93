/*
 * Turns an SVG drawing into a tinted icon and keeps the finished pictures in QPixmapCache. The
 * constructor puts the colour into the SVG text once and hashes the result, and both stay fixed
 * for the engine's life. Painting at whole-pixel positions and requests for pixmaps go through
 * scaledPixmap, which calls render only when the cache has no match; other painting calls render
 * directly.
 */
#include "theme/TintedSvgIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>
#include <utility>

namespace corvantis {

namespace {

// Takes the drawing after tinting, so one symbol in two colours gets two keys.
QString keyOf(const QByteArray& drawing) {
    return QStringLiteral("corvantis-icon:%1:%2:")
        .arg(qHash(drawing, 0), 0, 16)
        .arg(qHash(drawing, 0x9e3779b9), 0, 16);
}

// Our drawings use pure black for the ink; white stays white (cut-outs on filled shapes).
QByteArray tint(QByteArray svg, const QColor& colour) {
    const QByteArray name = colour.name(QColor::HexRgb).toLatin1();
    // Only ink spelled exactly #000000 is replaced. The new name carries no alpha, so a
    // translucent colour adds an opacity to the root element instead: half transparent becomes
    // opacity="0.500".
    svg.replace("#000000", name);
    if (colour.alpha() < 255) {
        svg.replace("<svg ", "<svg opacity=\"" + QByteArray::number(colour.alphaF(), 'f', 3) + "\" ");
    }
    return svg;
}

}  // namespace

TintedSvgIconEngine::TintedSvgIconEngine(QByteArray svg, QColor colour)
    : tinted_(tint(std::move(svg), colour)), drawingKey_(keyOf(tinted_)) {}

void TintedSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    // Widgets that draw their icon at every paint (the sidebar's entries, the action tiles) get the
    // cached picture, where it lands on whole device pixels; anything scaled or rotated is drawn anew.
    const QTransform& transform = painter->worldTransform();
    // The world transform leaves out the device's pixel ratio, so a high-resolution screen alone
    // does not count as scaling.
    const bool wholePixels = transform.type() <= QTransform::TxTranslate &&
                             transform.dx() == std::floor(transform.dx()) &&
                             transform.dy() == std::floor(transform.dy());
    if (wholePixels && painter->device() != nullptr) {
        painter->drawPixmap(rect.topLeft(),
                            scaledPixmap(rect.size(), mode, state, painter->device()->devicePixelRatioF()));
        return;
    }
    render(painter, QRectF(rect), mode);
}

void TintedSvgIconEngine::render(QPainter* painter, const QRectF& rect, QIcon::Mode mode) const {
    QSvgRenderer renderer(tinted_);
    painter->save();
    if (mode == QIcon::Disabled) {
        // Multiplies the painter's own opacity instead of replacing it: 0.5 becomes 0.175.
        painter->setOpacity(painter->opacity() * 0.35);
    }
    renderer.render(painter, rect);
    painter->restore();
}

QPixmap TintedSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

// The state is ignored, so on and off share one picture.
QPixmap TintedSvgIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) {
    const QString key = cacheKey(size, mode, scale);
    QPixmap result;
    if (QPixmapCache::find(key, &result)) {
        return result;
    }
    // A 16 by 16 icon at scale 2 is drawn on 32 by 32 pixels, and the ratio set below makes it
    // count as 16 again.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        render(&painter, QRectF(QPoint(0, 0), image.size()), mode);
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
    // The constructor would tint and hash its arguments, so both members are copied over
    // afterwards. With an equal key, the copy finds the pictures already cached.
    auto* copy = new TintedSvgIconEngine(QByteArray(), QColor());
    copy->tinted_ = tinted_;
    copy->drawingKey_ = drawingKey_;
    return copy;
}

QString TintedSvgIconEngine::key() const {
    return QStringLiteral("corvantis-tinted-svg");
}

}  // namespace corvantis
