/*
 * Shows a list of input sources as a menu in which each entry carries its source's identifier as
 * item data. The owner calls showLoading or showSources with the stored identifier, and the menu
 * is rebuilt from nothing each time. The user's choice leaves through the chosen signal; the
 * picker stores nothing itself, so the owner has to save the identifier and pass it in again at
 * the next redraw.
 */
#include "settings/SourcePicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "Settings.h"

namespace corvantis {

namespace {

// The two stored defaults are identifiers of no Linux framework: they stand for the US layout and the
// Hangul engine of whichever framework runs, and are named so.
QString missingName(const std::string& id) {
    // A freshly made Settings supplies the default identifiers, so they are not repeated here and
    // cannot drift from it.
    const Settings defaults;
    if (id == defaults.englishSource) {
        return QStringLiteral("English (US) layout, the default");
    }
    if (id == defaults.koreanSource) {
        return QStringLiteral("Korean (Hangul) input method, the default");
    }
    return QString::fromStdString(id);
}

}  // namespace

SourcePicker::SourcePicker(const QString& title, QWidget* parent)
    : QWidget(parent), menu_(new QComboBox(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("sourceTitle"));
    label->setMinimumWidth(110);
    label->setBuddy(menu_);
    row->addWidget(label);
    menu_->setAccessibleName(title);
    // The menu's preferred width follows the 18 characters set below and not its longest entry, so
    // a long source name cannot widen the page.
    menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu_->setMinimumContentsLength(18);
    row->addWidget(menu_, 1);
    // activated fires for the user's choice only, not when the code changes the current entry. It
    // also fires when the same entry is picked again.
    connect(menu_, &QComboBox::activated, this,
            [this](int index) { emit chosen(menu_->itemData(index).toString().toStdString()); });
}

void SourcePicker::showLoading(const std::string& selection) {
    const QSignalBlocker blocker(menu_);
    menu_->clear();
    // The single entry carries the stored identifier as its data, so the menu still answers with
    // the right one while loading.
    menu_->addItem(QStringLiteral("Loading…"), QString::fromStdString(selection));
    menu_->setEnabled(false);
}

void SourcePicker::showSources(const std::vector<InputSourceInfo>& sources, const std::string& selection) {
    const QSignalBlocker blocker(menu_);
    // Undoes the disabling done by showLoading.
    menu_->setEnabled(true);
    menu_->clear();
    for (const InputSourceInfo& source : sources) {
        menu_->addItem(QString::fromStdString(source.name), QString::fromStdString(source.id));
    }
    const bool installed = std::any_of(sources.begin(), sources.end(),
                                       [&](const InputSourceInfo& s) { return s.id == selection; });
    // The missing entry must be added before the lookup below, which then has something to find.
    // With sources a and b and a stored c, the menu gets three entries and the third is current;
    // without it the menu would stand on no entry.
    if (!installed) {
        menu_->addItem(QStringLiteral("Missing: ") + missingName(selection),
                       QString::fromStdString(selection));
    }
    menu_->setCurrentIndex(menu_->findData(QString::fromStdString(selection)));
}

}  // namespace corvantis
