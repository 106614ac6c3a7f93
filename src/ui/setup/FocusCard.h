#pragma once

#include <QString>

#include "ApplicationFocus.h"
#include "widgets/Card.h"

class QLabel;
class QPushButton;

namespace corvantis {

class WrappedLabel;

// Whether rules for one application can work in this session: how the focused application is
// followed, or what the desktop needs first (GNOME Shell's extension, enabled from here), or that the
// session offers no way.
class FocusCard : public Card {
    Q_OBJECT

  public:
    explicit FocusCard(ApplicationFocus& focus, QWidget* parent = nullptr);

    void refresh();
    // The explanation for a state, as the card shows it.
    static QString detail(ApplicationFocus::State state, const QString& route, const QString& extension);

  private:
    void paintIcon();

    ApplicationFocus& focus_;
    QLabel* icon_;
    WrappedLabel* detail_;
    QPushButton* enable_;
    bool following_ = false;
};

}  // namespace corvantis
