#pragma once

#include <QString>

#include "widgets/Card.h"

namespace corvantis {

// A titled paragraph of fixed help text, wrapped over as many lines as it takes.
class HelpCard : public Card {
    Q_OBJECT

  public:
    HelpCard(const QString& title, const QString& body, QWidget* parent = nullptr);
};

}  // namespace corvantis
