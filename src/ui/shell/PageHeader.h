#pragma once

#include <QWidget>

class QLabel;

namespace corvantis {

class ContentView;

// The title and subtitle of the current page, with the version badge on the right.
class PageHeader : public QWidget {
    Q_OBJECT

  public:
    explicit PageHeader(ContentView& window, QWidget* parent = nullptr);

  private:
    void showPage(const QString& page);

    QLabel* title_;
    QLabel* subtitle_;
};

}  // namespace corvantis
