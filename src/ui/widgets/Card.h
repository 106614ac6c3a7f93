#pragma once

#include <QColor>
#include <QFrame>

#include "theme/Theme.h"

namespace corvantis {

// A rounded panel with a soft fill and an optional hairline outline. Painted rather than styled so
// that style sheets of the children stay untouched.
class Card : public QFrame {
    Q_OBJECT

  public:
    explicit Card(QWidget* parent = nullptr);

    // Colours by role, looked up as the card paints, so it follows the scheme.
    void setFill(Theme::Role fill);
    void setOutline(Theme::Role outline);
    void hideOutline();
    void setRadius(qreal radius);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Theme::Role fill_ = Theme::controlBackground;
    Theme::Role outline_ = Theme::separator;
    qreal radius_ = 10;
};

}  // namespace corvantis
