#pragma once

#include <QByteArray>
#include <QColor>
#include <QIconEngine>

namespace corvantis {

// Renders one monochrome SVG at any size in a given colour; disabled icons fade. Each picture is drawn
// once per size, scale and mode and kept in the application's pixmap cache: a page sets the same symbol
// on several widgets, sets it again whenever the text beside it changes, and the sidebar asks for its
// icons at every paint.
class TintedSvgIconEngine : public QIconEngine {
  public:
    TintedSvgIconEngine(QByteArray svg, QColor colour);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;

  private:
    void render(QPainter* painter, const QRectF& rect, QIcon::Mode mode) const;
    QString cacheKey(const QSize& size, QIcon::Mode mode, qreal scale) const;

    QByteArray tinted_;
    // Names the tinted drawing in cache keys; two seeds make a collision of different drawings
    // practically impossible.
    QString drawingKey_;
};

}  // namespace corvantis
