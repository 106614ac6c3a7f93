#pragma once

#include <QObject>

class QWidget;

namespace corvantis {

// Pickers, steppers and sliders inside a scrolling page take the mouse wheel only while they have the
// focus; otherwise the wheel scrolls the page around them, so scrolling never edits a setting.
class WheelGuard : public QObject {
    Q_OBJECT

  public:
    // Watches every widget of the application from now on (once per application).
    static void install();
    // Whether a widget is one of the value controls the guard protects.
    static bool guards(const QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
    static void takeNoFocusFromWheel(QWidget* widget);
};

}  // namespace corvantis
