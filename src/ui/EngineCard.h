#pragma once

#include "Card.h"

class QPushButton;

namespace corvantis {

class ContentView;
class IconText;

// The sidebar's card: whether remapping runs, and the one button that starts, pauses or resumes it.
class EngineCard : public Card {
    Q_OBJECT

  public:
    explicit EngineCard(ContentView& window, QWidget* parent = nullptr);

  private:
    void redraw();

    ContentView& window_;
    IconText* status_;
    QPushButton* button_;
};

}  // namespace corvantis
