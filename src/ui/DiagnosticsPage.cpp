/*
 * Lays out a titled page: the heading stands at the top of a column, and the stretch under it
 * keeps it there.
 */
#include "DiagnosticsPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ContentView.h"

namespace corvantis {

DiagnosticsPage::DiagnosticsPage(AppModel&, ContentView&, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("diagnosticsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    column->addWidget(new QLabel(ContentView::pageTitle(QStringLiteral("Diagnostics")), this));
    column->addStretch(1);
}

}  // namespace corvantis
