#pragma once

#include <QObject>

namespace corvantis {

// Return and Enter press the focused button, tile, row or switch, as Space does.
class ReturnActivation : public QObject {
    Q_OBJECT

  public:
    // Watches every widget of the application from now on (once per application).
    static void install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
};

}  // namespace corvantis
