#pragma once

#include <QByteArray>
#include <QColor>
#include <QIconEngine>

namespace corvantis {

// Renders one monochrome SVG at any size in a given colour; disabled icons fade.
class TintedSvgIconEngine : public QIconEngine {
  public:
    TintedSvgIconEngine(QByteArray svg, QColor colour);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;

  private:
    QByteArray tinted_;
};

}  // namespace corvantis
