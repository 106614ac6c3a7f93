/*
 * Shows whether rules for one application can work in this session, with an icon, an explanation
 * and, where it helps, a button that enables the extension. refresh reads the state from the
 * ApplicationFocus object, picks the text through detail, shows or hides the button and repaints
 * the icon. A theme change repaints the icon alone, from the state that refresh last remembered in
 * following_.
 */
#include "setup/FocusCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/PermissionSymbols.h"
#include "theme/Theme.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {
namespace {

// The label is 4 pixels larger each way, 34 by 34, so the symbol has a margin of 2 on each side.
constexpr int iconSize = 30;

}  // namespace

FocusCard::FocusCard(ApplicationFocus& focus, QWidget* parent)
    : Card(parent),
      focus_(focus),
      icon_(new QLabel(this)),
      detail_(new WrappedLabel(this)),
      enable_(new QPushButton(QStringLiteral("Enable"), this)) {
    setObjectName(QStringLiteral("focusCard"));
    hideOutline();
    setRadius(12);
    // The icon is a pixmap with its colour already drawn in, so a new theme needs it painted
    // again. The label it paints on was made in the initializer list and exists by now.
    Theme::follow(this, [this] { paintIcon(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    icon_->setObjectName(QStringLiteral("focusIcon"));
    icon_->setFixedSize(iconSize + 4, iconSize + 4);
    icon_->setAlignment(Qt::AlignCenter);
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = new QLabel(QStringLiteral("Rules for one application"), this);
    title->setObjectName(QStringLiteral("focusTitle"));
    Theme::makeHeadline(title);
    detail_->setObjectName(QStringLiteral("focusDetail"));
    Theme::makeSecondary(detail_);
    texts->addWidget(title);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);

    enable_->setObjectName(QStringLiteral("enableExtensionButton"));
    connect(enable_, &QPushButton::clicked, this, [this] { focus_.enableExtension(); });
    row->addWidget(enable_, 0, Qt::AlignVCenter);
    // Fills in the text, the button and the icon for the first time. It comes last, and a later
    // change of state shows only when refresh is called again.
    refresh();
}

// The text depends on the arguments alone. The route is used for the following and unsupported
// states, the extension identifier for the three extension states.
QString FocusCard::detail(ApplicationFocus::State state, const QString& route, const QString& extension) {
    using State = ApplicationFocus::State;
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a state added later without a text.
    switch (state) {
        case State::starting:
            return QStringLiteral("Asking the desktop which application has the focus…");
        case State::following:
            return QStringLiteral(
                       "Corvantis follows the focused application through %1. Rules for one "
                       "application work here.")
                .arg(route);
        case State::extensionMissing:
            return QStringLiteral(
                       "GNOME Shell tells which application has the focus only to an extension, and "
                       "the Corvantis extension (%1) is not installed. Install the Corvantis package, "
                       "then log out and back in. Until then rules for one application do nothing.")
                .arg(extension);
        case State::extensionDisabled:
            return QStringLiteral(
                       "The Corvantis extension of GNOME Shell is off. Press Enable, or run "
                       "“gnome-extensions enable %1”. Until then rules for one application do nothing.")
                .arg(extension);
        case State::extensionFailed:
            return QStringLiteral(
                       "GNOME Shell could not run the Corvantis extension (%1); see it in the "
                       "Extensions app. Until it runs, rules for one application do nothing.")
                .arg(extension);
        case State::unsupported:
            // Leaves the switch for the text below, which also serves as the result for a value
            // outside the enumeration, so each path returns a text.
            break;
    }
    return QStringLiteral(
               "This session (%1) does not tell which application has the focus, so rules for one "
               "application do nothing here. Rules for every application work as usual.")
        .arg(route);
}

void FocusCard::refresh() {
    const ApplicationFocus::State state = focus_.state();
    // Remembered for paintIcon, which a theme change calls without a state. It has to be set
    // before the call at the end, or the icon would show the previous state.
    following_ = state == ApplicationFocus::State::following;
    detail_->setText(
        detail(state, QString::fromStdString(focus_.route()), QString::fromStdString(focus_.extensionId())));
    // The button is offered only when the extension is installed but off. It cannot install a
    // missing extension or repair one that failed, and the texts for those states tell the user
    // what to do instead.
    enable_->setVisible(state == ApplicationFocus::State::extensionDisabled);
    paintIcon();
}

void FocusCard::paintIcon() {
    const QString symbol =
        following_ ? QStringLiteral("checkmark.shield.fill") : QStringLiteral("lock.shield");
    // A pixmap does not tell which symbol it was drawn from, so the name is kept on the label as a
    // property.
    icon_->setProperty("symbol", symbol);
    // The colour is asked for at each painting and not stored, so the repaint after a theme change
    // picks up the new one.
    icon_->setPixmap(
        PermissionSymbols::pixmap(symbol, following_ ? Theme::green() : Theme::orange(), iconSize));
}

}  // namespace corvantis
