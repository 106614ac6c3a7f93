#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "theme/Theme.h"

class QLabel;

namespace corvantis {

// One line of state text led by a small symbol, both in the same colour (warnings, state lines).
class IconText : public QWidget {
    Q_OBJECT

  public:
    IconText(const QString& symbol, const QString& text, Theme::Role role, QWidget* parent = nullptr);

    void set(const QString& symbol, const QString& text, Theme::Role role);
    void setBold(bool bold);
    QString text() const;
    QLabel* label() const { return text_; }

  private:
    void paintInk();

    QString symbol_;
    Theme::Role role_ = nullptr;
    QLabel* icon_;
    QLabel* text_;
};

}  // namespace corvantis
