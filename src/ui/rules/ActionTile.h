#pragma once

#include <QAbstractButton>

#include "Action.h"

namespace corvantis {

// One action of the editor's grid: its symbol and Korean title; the rule's current action is drawn
// in the accent colour on a tinted background.
class ActionTile : public QAbstractButton {
    Q_OBJECT

  public:
    ActionTile(Action action, QWidget* parent = nullptr);

    Action action() const { return action_; }
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    Action action_;
    bool current_ = false;
    bool hovered_ = false;
};

}  // namespace corvantis
