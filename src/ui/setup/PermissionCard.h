#pragma once

#include <QString>
#include <functional>

#include "widgets/Card.h"

class QLabel;
class QPushButton;

namespace corvantis {

// One privacy permission: a shield in green or orange, the title and what it allows, and a button
// that asks for the permission and opens its settings, whatever the current state.
class PermissionCard : public Card {
    Q_OBJECT

  public:
    PermissionCard(const QString& title, const QString& detail, bool granted, std::function<void()> request,
                   QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool granted() const { return granted_; }
    // The symbol shown for the current state.
    QString symbol() const;

  private:
    void paintIcon();

    QLabel* icon_;
    QPushButton* button_ = nullptr;
    std::function<void()> request_;
    bool granted_ = false;
};

}  // namespace corvantis
