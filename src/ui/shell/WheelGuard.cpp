#include "shell/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace corvantis {

void WheelGuard::install() {
    auto* app = qApp;
    if (!app || app->findChild<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* guard = new WheelGuard(app);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (guards(widget)) {
            takeNoFocusFromWheel(widget);
        }
    }
    app->installEventFilter(guard);
}

bool WheelGuard::guards(const QWidget* widget) {
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) {
        return true;
    }
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

void WheelGuard::takeNoFocusFromWheel(QWidget* widget) {
    const int policy = widget->focusPolicy();
    if (policy & 0x4) {  // the wheel bit of Qt::WheelFocus
        widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~0x4));
    }
}

namespace {

constexpr char keyboardFocusKey[] = "corvantisKeyboardFocus";

bool byKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// The window losing and regaining the focus, or a control's own popup opening, is no new choice of
// control: the way the focus came stays what it was.
bool keepsHowItCame(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

bool WheelGuard::focusedByKeyboard(const QWidget* widget) {
    return widget->hasFocus() && widget->property(keyboardFocusKey).toBool();
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::FocusIn &&
        type != QEvent::FocusOut) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !guards(widget)) {
        return false;
    }
    if (type == QEvent::Polish) {
        takeNoFocusFromWheel(widget);
        return false;
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!keepsHowItCame(reason)) {
            widget->setProperty(keyboardFocusKey, type == QEvent::FocusIn && byKeyboard(reason));
        }
        return false;
    }
    // A click leaves the focus on the control, so focus alone says nothing of where the user is:
    // only a control reached with the keyboard is the one they are working.
    if (focusedByKeyboard(widget)) {
        return false;
    }
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            QCoreApplication::sendEvent(area->viewport(), event);
            return true;
        }
    }
    event->ignore();
    return true;
}

}  // namespace corvantis
