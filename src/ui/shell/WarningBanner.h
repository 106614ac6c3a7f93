#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace corvantis {

class ContentView;

// Shown only on the Rules page while remapping is not active: paused, or the engine not running.
class WarningBanner : public QWidget {
    Q_OBJECT

  public:
    explicit WarningBanner(ContentView& window, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void redraw();
    void buttonPressed();

    ContentView& window_;
    QLabel* title_;
    QLabel* detail_;
    QPushButton* button_;
};

}  // namespace corvantis
