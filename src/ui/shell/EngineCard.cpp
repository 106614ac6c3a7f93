/*
 * Fills the engine card and keeps it in step with the program. The constructor lays out the
 * widgets and connects them once; redraw() then rewrites whatever varies, reading the engine, the
 * store and the window's page afresh, so the card holds no copy of their state. Signals from these
 * three objects and theme changes lead to redraw(), while clicks go to the window, and their
 * effect comes back through the same signals.
 */
#include "shell/EngineCard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "EventEngine.h"
#include "KeyVocabulary.h"
#include "Store.h"
#include "Trigger.h"
#include "shell/ContentView.h"
#include "theme/Theme.h"
#include "widgets/IconText.h"
#include "widgets/LazyTextSelection.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

// The child widgets get the card as parent, which owns and deletes them. The window is kept by
// reference and read on each redraw, so it must outlive the card.
EngineCard::EngineCard(ContentView& window, QWidget* parent)
    : Card(parent),
      window_(window),
      status_(new IconText(QStringLiteral("pause.circle"), QString(), Theme::secondaryText, this)),
      button_(new QPushButton(this)),
      reason_(new WrappedLabel(this)),
      toSetup_(new QPushButton(QStringLiteral("권한 설정"), this)) {
    setObjectName(QStringLiteral("engineCard"));
    setFill(Theme::cardFill);
    hideOutline();
    setRadius(12);
    Theme::follow(this, [this] { redraw(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    status_->setObjectName(QStringLiteral("engineStatus"));
    status_->setBold(true);
    column->addWidget(status_);
    // Spelt as every key label is, so that it reads like the keys the recorder shows.
    const Trigger emergency(Trigger::Kind::key, KeyCode::escape, emergencyModifiers);
    auto* caption = new WrappedLabel(QStringLiteral("Applies to all keyboards.\nEmergency pause: ") +
                                         QString::fromStdString(emergency.label()),
                                     this);
    Theme::makeCaption(caption, Theme::secondaryText);
    column->addWidget(caption);
    button_->setObjectName(QStringLiteral("engineButton"));
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button_, &QPushButton::clicked, &window_, &ContentView::engineButtonPressed);
    column->addWidget(button_);
    reason_->setObjectName(QStringLiteral("engineReason"));
    Theme::makeCaption(reason_, Theme::secondaryText);
    LazyTextSelection::enable(reason_, Qt::TextSelectableByMouse);
    column->addWidget(reason_);
    toSetup_->setObjectName(QStringLiteral("engineSetupLink"));
    toSetup_->setProperty("link", true);
    toSetup_->setCursor(Qt::PointingHandCursor);
    connect(toSetup_, &QPushButton::clicked, this, [this] { window_.setPage(ContentView::setupPage); });
    column->addWidget(toSetup_, 0, Qt::AlignLeft);

    // The look depends on four inputs: running, paused, the status text and the page, the last
    // because the setup link hides on the Setup page. Signals report only changes, so the closing
    // redraw() supplies the first state.
    connect(&window_.engine(), &EventEngine::runningChanged, this, &EngineCard::redraw);
    connect(&window_.store(), &Store::pausedChanged, this, &EngineCard::redraw);
    connect(&window_.engine(), &EventEngine::statusChanged, this, &EngineCard::redraw);
    connect(&window_, &ContentView::pageChanged, this, &EngineCard::redraw);
    redraw();
}

namespace {

const QString pauseTip = QStringLiteral("Pause / resume remapping (Ctrl+Shift+P)");

}  // namespace

// The pause switch counts only while the engine runs. Stopped with the switch on, the card
// therefore reads "Setup required" and "Start engine", not "Resume", which matches the button
// starting a stopped engine first.
void EngineCard::redraw() {
    const bool running = window_.engine().running();
    const bool paused = window_.store().paused();
    if (running && !paused) {
        status_->set(QStringLiteral("circle.fill"), QStringLiteral("Engine active"), Theme::green);
        button_->setText(QStringLiteral("Pause"));
        button_->setToolTip(pauseTip);
    } else if (running) {
        status_->set(QStringLiteral("pause.circle"), QStringLiteral("Paused"), Theme::secondaryText);
        button_->setText(QStringLiteral("Resume"));
        button_->setToolTip(pauseTip);
    } else {
        status_->set(QStringLiteral("pause.circle"), QStringLiteral("Setup required"), Theme::secondaryText);
        button_->setText(QStringLiteral("Start engine"));
        button_->setToolTip(QString());
    }
    // The text is set before the visibility, because the next line tests the label's new text.
    reason_->setText(window_.engine().status());
    reason_->setVisible(!running && !reason_->text().isEmpty());
    toSetup_->setVisible(!running && window_.page() != ContentView::setupPage);
}

}  // namespace corvantis
