#pragma once

#include <QAbstractButton>

class QLabel;

namespace corvantis {

// The large tile of the editor that shows the rule's key and opens the recorder when clicked.
class TriggerTile : public QAbstractButton {
    Q_OBJECT

  public:
    explicit TriggerTile(QWidget* parent = nullptr);

    void setKeyText(const QString& text, bool placeholder);
    QString keyText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QLabel* key_;
    QLabel* line_;
    QLabel* pencil_;
    bool hovered_ = false;
};

}  // namespace corvantis
