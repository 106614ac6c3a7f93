#include "SettingsPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ContentView.h"

namespace corvantis {

SettingsPage::SettingsPage(AppModel&, ContentView&, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    column->addWidget(new QLabel(ContentView::pageTitle(QStringLiteral("Settings")), this));
    column->addStretch(1);
}

}  // namespace corvantis
