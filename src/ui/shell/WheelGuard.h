#pragma once

#include <QObject>

class QWidget;

namespace corvantis {

// Pickers, steppers and sliders take the mouse wheel only while they have a focus the user gave them
// with the keyboard (Tab, a mnemonic); clicked or not, they otherwise leave the wheel to the page
// around them, so scrolling never edits a setting.
class WheelGuard : public QObject {
    Q_OBJECT

  public:
    // Watches every widget of the application from now on (once per application).
    static void install();
    // Whether a widget is one of the value controls the guard protects.
    static bool guards(const QWidget* widget);
    // Whether the wheel may change it: it has the focus, and the keyboard brought it there.
    static bool focusedByKeyboard(const QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
    static void takeNoFocusFromWheel(QWidget* widget);
};

}  // namespace corvantis
