#include "widgets/LazyTextSelection.h"

#include <QEvent>
#include <QLabel>

namespace corvantis {

void LazyTextSelection::enable(QLabel* label, Qt::TextInteractionFlags flags) {
    new LazyTextSelection(label, flags);
}

LazyTextSelection::LazyTextSelection(QLabel* label, Qt::TextInteractionFlags flags)
    : QObject(label), label_(label), flags_(flags) {
    label->installEventFilter(this);
}

bool LazyTextSelection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn)) {
        // Before the label sees the event, so that it handles this very press or focus as selectable.
        // This also gives it click focus, as any selectable label has.
        label_->setTextInteractionFlags(flags_);
        label_->removeEventFilter(this);
        deleteLater();
    }
    return false;
}

}  // namespace corvantis
