/*
 * Builds a titled settings block: a heading above a rounded card. The constructor keeps the card
 * in box_ and its layout in body_, and addCaption() relies on both to place wording inside the
 * card.
 */
#include "settings/SettingsGroup.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme/Theme.h"
#include "widgets/Card.h"

namespace corvantis {

SettingsGroup::SettingsGroup(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("groupTitle"));
    Theme::makeHeadline(heading, 11);
    column->addWidget(heading);

    auto* card = new Card(this);
    card->setFill(Theme::controlBackground);
    card->setRadius(10);
    box_ = card;
    body_ = new QVBoxLayout(card);
    body_->setContentsMargins(16, 14, 16, 14);
    body_->setSpacing(10);
    column->addWidget(card);
}

void SettingsGroup::addCaption(const QString& text) {
    auto* caption = new QLabel(text, box_);
    caption->setObjectName(QStringLiteral("groupCaption"));
    Theme::makeCaption(caption, Theme::secondaryText);
    // Captions are appended, so they appear below whatever body_ already holds, in the order of
    // the calls.
    body_->addWidget(caption);
}

}  // namespace corvantis
