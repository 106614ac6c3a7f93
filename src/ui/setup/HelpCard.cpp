/*
 * Builds the whole card once in its constructor, a headline above a body text that the mouse can
 * select, and offers no call to change either later.
 */
#include "setup/HelpCard.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme/Theme.h"
#include "widgets/LazyTextSelection.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

HelpCard::HelpCard(const QString& title, const QString& body, QWidget* parent) : Card(parent) {
    hideOutline();
    setRadius(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    // No member keeps the labels: the card owns them as their parent, and the object names remain
    // to find them by.
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("helpTitle"));
    Theme::makeHeadline(titleLabel);
    auto* bodyLabel = new WrappedLabel(body, this);
    bodyLabel->setObjectName(QStringLiteral("helpBody"));
    Theme::makeSecondary(bodyLabel);
    LazyTextSelection::enable(bodyLabel, Qt::TextSelectableByMouse);
    column->addWidget(titleLabel);
    column->addWidget(bodyLabel);
}

}  // namespace corvantis
