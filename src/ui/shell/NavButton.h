#pragma once

#include <QAbstractButton>

namespace corvantis {

// One navigation entry of the sidebar: the page's symbol and label, the full width of the sidebar;
// the current page's entry is semibold and accent-coloured on a soft accent background.
class NavButton : public QAbstractButton {
    Q_OBJECT

  public:
    NavButton(const QString& page, const QString& label, const QString& symbol, QWidget* parent = nullptr);

    const QString& page() const { return page_; }
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QString page_;
    QString symbol_;
    bool current_ = false;
    bool hovered_ = false;
};

}  // namespace corvantis
