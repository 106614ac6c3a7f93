#pragma once

#include <QWidget>

class QLabel;

namespace corvantis {

class Store;

// The one-line status of the whole program, the same on every page; the text can be selected.
class NoticeFooter : public QWidget {
    Q_OBJECT

  public:
    explicit NoticeFooter(Store& store, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* text_;
};

}  // namespace corvantis
