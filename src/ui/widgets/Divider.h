#pragma once

#include <QFrame>

namespace corvantis {

// A one-pixel rule in the separator colour, horizontal or vertical.
class Divider : public QFrame {
    Q_OBJECT

  public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
};

}  // namespace corvantis
