#include "SetupPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ContentView.h"

namespace corvantis {

SetupPage::SetupPage(AppModel&, ContentView&, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("setupPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    column->addWidget(new QLabel(ContentView::pageTitle(QStringLiteral("Setup")), this));
    column->addStretch(1);
}

}  // namespace corvantis
