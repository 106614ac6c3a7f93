#pragma once

#include "widgets/Card.h"

class QLabel;
class QPushButton;

namespace corvantis {

class ContentView;
class IconText;

// The sidebar's card: whether remapping runs, and the one button that starts, pauses or resumes it.
// While the engine cannot run it also says why and leads to the Setup page.
class EngineCard : public Card {
    Q_OBJECT

  public:
    explicit EngineCard(ContentView& window, QWidget* parent = nullptr);

  private:
    void redraw();

    ContentView& window_;
    IconText* status_;
    QPushButton* button_;
    // While the engine cannot run: why (the engine's status) and the way to the Setup page.
    QLabel* reason_;
    QPushButton* toSetup_;
};

}  // namespace corvantis
