#include "rules/KeyCap.h"

#include <QStyle>

namespace corvantis {

KeyCap::KeyCap(const Trigger& trigger, const QString& title, QWidget* parent)
    : QPushButton(title, parent), trigger_(trigger) {
    setAccessibleName(title);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setProperty("keycap", true);
    setProperty("highlighted", false);
    setMinimumWidth(38);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KeyCap::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    setProperty("highlighted", highlighted);
    style()->unpolish(this);
    style()->polish(this);
}

}  // namespace corvantis
