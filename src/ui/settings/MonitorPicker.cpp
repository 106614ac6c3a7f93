/*
 * Fills a menu with the detected monitors and reports the user's pick by identifier.
 * showDisplays() rebuilds the menu on each call, with the identifier stored as item data behind
 * the visible text, and that data is what both the selection and the chosen signal use.
 */
#include "settings/MonitorPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace corvantis {

MonitorPicker::MonitorPicker(QWidget* parent) : QWidget(parent), menu_(new QComboBox(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* label = new QLabel(QStringLiteral("Target monitor"), this);
    label->setMinimumWidth(110);
    label->setBuddy(menu_);
    row->addWidget(label);
    menu_->setAccessibleName(QStringLiteral("Target monitor"));
    menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu_->setMinimumContentsLength(18);
    row->addWidget(menu_, 1);
    // activated comes only from the user's choice, so selecting an entry in showDisplays() does
    // not emit chosen.
    connect(menu_, &QComboBox::activated, this,
            [this](int index) { emit chosen(menu_->itemData(index).toString().toStdString()); });
}

bool MonitorPicker::readable(const DetectedDisplay& display) {
    // The maximum is tested for presence before it is dereferenced. A maximum of 0 counts as
    // unavailable, 1 as readable.
    return display.current && display.maximum && *display.maximum >= 1;
}

QString MonitorPicker::entry(const DetectedDisplay& display) {
    return display.name +
           (readable(display) ? QStringLiteral(" · DDC readable") : QStringLiteral(" · unavailable"));
}

void MonitorPicker::showDisplays(const QList<DetectedDisplay>& displays, const std::string& displayID) {
    const QString stored = QString::fromStdString(displayID);
    const QSignalBlocker blocker(menu_);
    menu_->clear();
    menu_->addItem(noMonitor, QString());
    for (const DetectedDisplay& display : displays) {
        menu_->addItem(entry(display), display.id);
    }
    const bool found = std::any_of(displays.begin(), displays.end(),
                                   [&](const DetectedDisplay& d) { return d.id == stored; });
    // Must come before the selection below, which can only find entries already in the menu.
    if (!stored.isEmpty() && !found) {
        menu_->addItem(previouslySelected, stored);
    }
    // findData() gives -1 when nothing matches, which becomes 0, the entry for no monitor.
    menu_->setCurrentIndex(std::max(0, menu_->findData(stored)));
}

}  // namespace corvantis
