#pragma once

#include <QColor>
#include <QFrame>

namespace corvantis {

// A rounded panel with a soft fill and an optional hairline outline. Painted rather than styled so
// that style sheets of the children stay untouched.
class Card : public QFrame {
    Q_OBJECT

  public:
    explicit Card(QWidget* parent = nullptr);

    void setFill(const QColor& fill);
    void setOutline(const QColor& outline);
    void setRadius(qreal radius);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fill_;
    QColor outline_;
    qreal radius_ = 10;
};

}  // namespace corvantis
