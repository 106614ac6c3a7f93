/*
 * Shows one permission as an icon, two texts and a button, and updates just the parts that depend
 * on whether it is granted. The constructor builds the widgets and then goes through setGranted,
 * so the first state and later changes take the same path. granted_ is the state that symbol() and
 * paintIcon() read, so it has to be assigned before they run. A click only calls the callback
 * handed in; the card changes when its owner calls setGranted.
 */
#include "setup/PermissionCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "theme/PermissionSymbols.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

namespace {

constexpr int iconSize = 30;

}  // namespace

PermissionCard::PermissionCard(const QString& title, const QString& detail, bool granted,
                               std::function<void()> request, QWidget* parent)
    : Card(parent), icon_(new QLabel(this)), request_(std::move(request)) {
    // One group per permission, named after it, so that its button is not a lone "Grant access".
    Accessibility::setRole(this, QAccessible::Grouping);
    setAccessibleName(title);
    hideOutline();
    // A pixmap keeps the colour it was painted with, so a change of theme needs a new one.
    Theme::follow(this, [this] { paintIcon(); });
    setRadius(12);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);

    icon_->setObjectName(QStringLiteral("permissionIcon"));
    // 34 by 34: the symbol of 30 with 2 left on each side.
    icon_->setFixedSize(iconSize + 4, iconSize + 4);
    icon_->setAlignment(Qt::AlignCenter);
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("permissionTitle"));
    Theme::makeHeadline(titleLabel);
    auto* detailLabel = new WrappedLabel(detail, this);
    detailLabel->setObjectName(QStringLiteral("permissionDetail"));
    Theme::makeSecondary(detailLabel);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    row->addLayout(texts, 1);

    // Made after the texts: a screen reader, like Tab, meets the title before the button.
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("permissionButton"));
    button_->setAccessibleDescription(title);
    // Calling an empty std::function throws, so a card made without a request gets a button that
    // does nothing.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (request_) {
            request_();
        }
    });
    row->addWidget(button_, 0, Qt::AlignVCenter);

    // setGranted returns early when the value is unchanged, so the flag is first set to the
    // opposite: for granted = false it is true here, and the call then fills in icon, accessible
    // name and button text. It has to follow the making of button_, which setGranted writes to.
    granted_ = !granted;
    setGranted(granted);
}

void PermissionCard::setGranted(bool granted) {
    if (granted_ == granted) {
        return;
    }
    granted_ = granted;
    paintIcon();
    icon_->setProperty("symbol", symbol());
    icon_->setAccessibleName(granted ? QStringLiteral("Granted") : QStringLiteral("Not granted"));
    button_->setText(granted ? QStringLiteral("Open settings") : QStringLiteral("Grant access"));
}

void PermissionCard::paintIcon() {
    icon_->setPixmap(
        PermissionSymbols::pixmap(symbol(), granted_ ? Theme::green() : Theme::orange(), iconSize));
}

QString PermissionCard::symbol() const {
    return granted_ ? QStringLiteral("checkmark.shield.fill") : QStringLiteral("lock.shield");
}

}  // namespace corvantis
