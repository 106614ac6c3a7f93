/*
 * Filters key presses for the whole application and turns a plain Return or Enter on a focused,
 * enabled button into a click. The application owns the filter as a direct child, which is also
 * how install() finds an earlier one.
 */
#include "shell/ReturnActivation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

namespace corvantis {

void ReturnActivation::install() {
    auto* app = QCoreApplication::instance();
    if (!app || app->findChild<ReturnActivation*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    app->installEventFilter(new ReturnActivation(app));
}

bool ReturnActivation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is allowed; a held key clicks once.
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat()) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || !button->hasFocus()) {
        return false;
    }
    button->click();
    return true;
}

}  // namespace corvantis
