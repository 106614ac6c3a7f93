/*
 * Lays out the left column once in the constructor and from then on only refreshes the parts that
 * change. User actions go out to the window: a navigation button sets its page, the picker writes
 * the selected profile into the store, and the new-profile row hands over the typed name. Changes
 * come back as signals, with Store::configChanged refilling the picker and
 * ContentView::pageChanged moving the highlight. The profiles and the current page are not copied
 * into members, so the window and its store stay the one source for both.
 */
#include "shell/Sidebar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Store.h"
#include "shell/ContentView.h"
#include "shell/EngineCard.h"
#include "shell/NavButton.h"
#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/Divider.h"
#include "widgets/ShownName.h"

namespace corvantis {

Sidebar::Sidebar(ContentView& window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 18, 14, 14);
    column->setSpacing(4);
    column->addWidget(buildBrand());
    column->addSpacing(18);

    // The order of this list is the order of the buttons on screen.
    for (const QString& page : {ContentView::rulesPage, ContentView::setupPage, ContentView::diagnosticsPage,
                                ContentView::settingsPage}) {
        auto* entry = new NavButton(page, ContentView::sidebarLabel(page), ContentView::symbol(page), this);
        // The page name is captured by value, because the loop's reference points into a temporary
        // list that is gone when a click comes.
        connect(entry, &NavButton::clicked, this, [this, page] { window_.setPage(page); });
        // Kept for showPage only; the buttons belong to this widget as its children.
        nav_.push_back(entry);
        column->addWidget(entry);
    }
    column->addSpacing(12);
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addSpacing(12);

    auto* caption = new QLabel(QStringLiteral("PROFILE"), this);
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(8.5);
    captionFont.setWeight(QFont::Bold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    caption->setFont(captionFont);
    // A little in from the column's edge.
    caption->setContentsMargins(5, 0, 0, 0);
    Theme::setTextColour(caption, Theme::secondaryText);
    column->addWidget(caption);
    column->addSpacing(4);

    picker_ = new QComboBox(this);
    picker_->setObjectName(QStringLiteral("profilePicker"));
    picker_->setAccessibleName(QStringLiteral("Active profile"));
    // As wide as the column, however long a profile's name is: the name is cut where it is drawn.
    // Said with a least width rather than a size policy, which would build the popup list now
    // instead of at its first opening.
    picker_->setMinimumWidth(1);
    // activated comes only from the user's choice, not from setCurrentIndex, so refilling the
    // picker in showProfiles never writes back to the store.
    connect(picker_, &QComboBox::activated, this, &Sidebar::profileChosen);
    column->addWidget(picker_);
    column->addSpacing(6);
    column->addWidget(buildNewProfileRow());
    // The stretch takes all spare height, which holds the engine card at the bottom.
    column->addStretch(1);
    column->addWidget(new EngineCard(window_, this));

    connect(&window_.store(), &Store::configChanged, this, &Sidebar::showProfiles);
    connect(&window_, &ContentView::pageChanged, this, &Sidebar::showPage);
    // The signals tell only of later changes, so the first state is drawn by hand. Both calls need
    // the picker and the navigation buttons to exist already.
    showProfiles();
    showPage(window_.page());
}

// The text column takes the stretch, so the icon keeps its own width and the name and tagline get
// the rest.
QWidget* Sidebar::buildBrand() {
    auto* brand = new QWidget(this);
    auto* row = new QHBoxLayout(brand);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new QLabel(brand);
    Theme::setPixmap(icon, QStringLiteral("keyboard.fill"), Theme::accent, 30);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(QStringLiteral("Corvantis"), brand);
    name->setObjectName(QStringLiteral("brandName"));
    QFont nameFont = name->font();
    nameFont.setPointSize(14);
    nameFont.setWeight(QFont::Bold);
    name->setFont(nameFont);
    auto* tagline = new QLabel(QStringLiteral("YOUR KEYS. YOUR WAY."), brand);
    tagline->setObjectName(QStringLiteral("brandTagline"));
    QFont taglineFont = tagline->font();
    taglineFont.setPointSizeF(7.5);
    taglineFont.setWeight(QFont::DemiBold);
    taglineFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    tagline->setFont(taglineFont);
    Theme::setTextColour(tagline, Theme::secondaryText);
    texts->addWidget(name);
    texts->addWidget(tagline);
    row->addLayout(texts, 1);
    return brand;
}

QWidget* Sidebar::buildNewProfileRow() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    newProfile_ = new QLineEdit(line);
    newProfile_->setMaxLength(shownNameLimit);
    newProfile_->setObjectName(QStringLiteral("newProfileField"));
    newProfile_->setPlaceholderText(QStringLiteral("New profile"));
    newProfile_->setAccessibleName(QStringLiteral("New profile"));
    row->addWidget(newProfile_, 1);
    auto* add = new QPushButton(line);
    add->setObjectName(QStringLiteral("addProfileButton"));
    add->setAccessibleName(QStringLiteral("Add profile"));
    add->setToolTip(QStringLiteral("Add profile"));
    Theme::setIcon(add, QStringLiteral("plus"), Theme::accent);
    // A 14-pixel icon in a 32-pixel square leaves 9 pixels on each side; the zero padding below
    // keeps the style from taking more of that room.
    add->setIconSize(QSize(14, 14));
    add->setFixedSize(32, 32);
    add->setStyleSheet(QStringLiteral("QPushButton { padding: 0; }"));
    // The text is read before the field is cleared, and the field is empty again before the window
    // acts on the name. The text is passed on exactly as typed, even when empty.
    auto create = [this] {
        const QString typed = newProfile_->text();
        newProfile_->clear();
        window_.createProfile(typed);
    };
    connect(add, &QPushButton::clicked, this, create);
    // Return in the field does what the button beside it does, as in every name field of the desktop.
    connect(newProfile_, &QLineEdit::returnPressed, this, create);
    row->addWidget(add);
    return line;
}

// Rebuilds the whole list rather than patching it. Each item carries its profile's id as text, so
// profileChosen does not depend on the label. With three profiles and the second one selected, the
// count is 2 just after that one is added, so current becomes 1.
void Sidebar::showProfiles() {
    const Configuration& config = window_.store().config();
    // Clearing and filling move the current index several times; the blocker keeps those steps
    // from being announced.
    const QSignalBlocker blocker(picker_);
    picker_->clear();
    int current = -1;
    for (const Profile& profile : config.profiles) {
        picker_->addItem(shownName(profile.name), QString::fromStdString(profile.id.toString()));
        if (profile.id == config.selectedProfile) {
            current = picker_->count() - 1;
        }
    }
    // Needed for -1 too: the first item added to an empty combo box becomes current by itself, and
    // would look selected when no profile matches.
    picker_->setCurrentIndex(current);
}

// Goes from the row back to the profile through the id stored by showProfiles. Data that does not
// parse as an id leaves the configuration untouched.
void Sidebar::profileChosen(int index) {
    const auto id = Uuid::parse(picker_->itemData(index).toString().toStdString());
    if (!id) {
        return;
    }
    window_.store().modify([&](Configuration& config) { config.selectedProfile = *id; });
}

// Sets every button, so the old highlight goes in the same pass that the new one comes. A page
// without a button here leaves none highlighted.
void Sidebar::showPage(const QString& page) {
    for (NavButton* entry : nav_) {
        entry->setCurrent(entry->page() == page);
    }
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is asked for at each paint, so a repaint is enough to pick up a changed one.
    painter.fillRect(rect(), Theme::controlBackground());
}

}  // namespace corvantis
