/*
 * Shows the title and subtitle of the window's current page beside a fixed version badge. The
 * texts come from ContentView's static functions, looked up by page identifier whenever
 * pageChanged arrives, so the header stores no page of its own.
 */
#include "shell/PageHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Version.h"
#include "shell/ContentView.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

PageHeader::PageHeader(ContentView& window, QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), subtitle_(new WrappedLabel(this)) {
    setObjectName(QStringLiteral("pageHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 20, 28, 16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_->setObjectName(QStringLiteral("pageTitle"));
    Accessibility::makeHeading(title_);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(28);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    subtitle_->setObjectName(QStringLiteral("pageSubtitle"));
    Theme::makeSecondary(subtitle_);
    QFont subtitleFont = subtitle_->font();
    subtitleFont.setPointSizeF(10.5);
    subtitle_->setFont(subtitleFont);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The stretch gives the texts all spare width, which keeps the badge at the right edge.
    row->addLayout(texts, 1);

    auto* badge = new QLabel(QStringLiteral("Linux · v") + QLatin1String(versionText), this);
    badge->setObjectName(QStringLiteral("versionBadge"));
    QFont badgeFont = badge->font();
    badgeFont.setPointSizeF(8.5);
    badge->setFont(badgeFont);
    // The style sheet holds the colours as plain text, so it has to be built again for each theme
    // change. The badge itself is handed to Theme::follow along with the lambda that captures it.
    auto styleBadge = [badge] {
        badge->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 11px; padding: 3px 11px;")
                .arg(Theme::css(Theme::secondaryText()), Theme::css(Theme::faintFill())));
    };
    styleBadge();
    Theme::follow(badge, styleBadge);
    row->addWidget(badge, 0, Qt::AlignTop);

    // pageChanged reports only later changes, so the page already current is shown by a direct
    // call.
    connect(&window, &ContentView::pageChanged, this, &PageHeader::showPage);
    showPage(window.page());
}

void PageHeader::showPage(const QString& page) {
    title_->setText(ContentView::headerTitle(page));
    subtitle_->setText(ContentView::subtitle(page));
}

}  // namespace corvantis
