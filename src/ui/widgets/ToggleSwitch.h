#pragma once

#include <QAbstractButton>

namespace corvantis {

// An on/off switch drawn as a rounded track with a knob, tinted with the accent colour when on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

  public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace corvantis
