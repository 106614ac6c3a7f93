/*
 * Shows the engine's state and a button labelled to fit it. redraw() reads afresh whether the
 * engine runs and whether the store is paused, and the change signals of both call it. The button
 * decides nothing itself: a click goes to the window's engineButtonPressed() whatever the label
 * says, and the card changes when a signal comes back.
 */
#include "EngineCard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ContentView.h"
#include "EventEngine.h"
#include "IconText.h"
#include "Store.h"
#include "Theme.h"

namespace corvantis {

EngineCard::EngineCard(ContentView& window, QWidget* parent)
    : Card(parent),
      window_(window),
      status_(new IconText(QStringLiteral("pause.circle"), QString(), Theme::secondaryText(), this)),
      button_(new QPushButton(this)) {
    setObjectName(QStringLiteral("engineCard"));
    setFill(QColor(0xea, 0xec, 0xf1));
    // Alpha 0 makes Card::paintEvent() drop the pen, so no outline is drawn.
    setOutline(Qt::transparent);
    setRadius(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    status_->setObjectName(QStringLiteral("engineStatus"));
    status_->setBold(true);
    column->addWidget(status_);
    auto* caption = new QLabel(QStringLiteral("Applies to all keyboards.\nEmergency pause: ⌃⇧⌘Esc"), this);
    Theme::makeCaption(caption, Theme::secondaryText());
    column->addWidget(caption);
    button_->setObjectName(QStringLiteral("engineButton"));
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button_, &QPushButton::clicked, &window_, &ContentView::engineButtonPressed);
    column->addWidget(button_);

    connect(&window_.engine(), &EventEngine::runningChanged, this, &EngineCard::redraw);
    connect(&window_.store(), &Store::pausedChanged, this, &EngineCard::redraw);
    // The signals tell of changes only; without this call the status and the button would stay
    // without text until the first one.
    redraw();
}

void EngineCard::redraw() {
    const bool running = window_.engine().running();
    const bool paused = window_.store().paused();
    if (running && !paused) {
        status_->set(QStringLiteral("circle.fill"), QStringLiteral("Engine active"), Theme::green());
        button_->setText(QStringLiteral("Pause"));
    } else if (running) {
        status_->set(QStringLiteral("pause.circle"), QStringLiteral("Paused"), Theme::secondaryText());
        button_->setText(QStringLiteral("Resume"));
    } else {
        // Reached whenever the engine is not running, so a stopped engine reads as setup required
        // even if the store is paused too.
        status_->set(QStringLiteral("pause.circle"), QStringLiteral("Setup required"),
                     Theme::secondaryText());
        button_->setText(QStringLiteral("Start engine"));
    }
}

}  // namespace corvantis
