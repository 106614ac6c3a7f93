#include "shell/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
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

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !guards(widget)) {
        return false;
    }
    if (event->type() == QEvent::Polish) {
        takeNoFocusFromWheel(widget);
        return false;
    }
    if (widget->hasFocus()) {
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
