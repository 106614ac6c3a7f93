#include "rules/KeyCap.h"

#include <QStyle>

#include "widgets/Accessibility.h"

namespace corvantis {

KeyCap::KeyCap(const Trigger& trigger, const QString& title, QWidget* parent)
    : QPushButton(title, parent), trigger_(trigger) {
    setAccessibleName(title);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setProperty("keycap", true);
    setProperty("highlighted", false);
    // One key of the sheet is the chosen one: a screen reader hears which.
    Accessibility::setRole(this, QAccessible::RadioButton);
    Accessibility::setChecked(this, false);
    setMinimumWidth(38);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KeyCap::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    setProperty("highlighted", highlighted);
    Accessibility::setChecked(this, highlighted);
    style()->unpolish(this);
    style()->polish(this);
}

}  // namespace corvantis
