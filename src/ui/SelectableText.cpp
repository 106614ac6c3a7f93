#include "SelectableText.h"

#include <QEvent>
#include <QLabel>

namespace corvantis {

void SelectableText::install(QLabel* label, Qt::TextInteractionFlags flags) {
    label->setFocusPolicy(Qt::ClickFocus);
    label->installEventFilter(new SelectableText(label, flags));
}

SelectableText::SelectableText(QLabel* label, Qt::TextInteractionFlags flags)
    : QObject(label), flags_(flags) {}

bool SelectableText::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn: {
            // The label then handles this very event with its selection in place, so the press that
            // brought the mouse here already starts a selection.
            auto* label = static_cast<QLabel*>(watched);
            label->setTextInteractionFlags(flags_);
            label->removeEventFilter(this);
            deleteLater();
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace corvantis
