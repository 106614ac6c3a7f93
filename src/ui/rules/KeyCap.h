#pragma once

#include <QPushButton>

#include "Trigger.h"

namespace corvantis {

// One on-screen key of the recorder sheet: knows the trigger it stands for and is drawn highlighted
// while that trigger is the sheet's draft.
class KeyCap : public QPushButton {
    Q_OBJECT

  public:
    KeyCap(const Trigger& trigger, const QString& title, QWidget* parent = nullptr);

    const Trigger& trigger() const { return trigger_; }
    void setTrigger(const Trigger& trigger) { trigger_ = trigger; }
    void setHighlighted(bool highlighted);
    bool highlighted() const { return highlighted_; }

  private:
    Trigger trigger_;
    bool highlighted_ = false;
};

}  // namespace corvantis
