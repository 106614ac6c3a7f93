/*
 * Paints a strip that says why remapping is not active and offers one button to act on it. Page,
 * engine and pause changes all lead to redraw, which reads the state afresh from the window, so
 * the banner stores none of it. redraw and buttonPressed both ask for the pause first, which keeps
 * the button's label and its action in agreement.
 */
#include "shell/WarningBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppModel.h"
#include "EventEngine.h"
#include "Store.h"
#include "shell/ContentView.h"
#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

WarningBanner::WarningBanner(ContentView& window, QWidget* parent)
    : QWidget(parent),
      window_(window),
      title_(new QLabel(this)),
      detail_(new WrappedLabel(this)),
      button_(new QPushButton(this)) {
    setObjectName(QStringLiteral("warningBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 12, 28, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    Theme::setPixmap(icon, QStringLiteral("info.circle.fill"), Theme::orange, 20);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setObjectName(QStringLiteral("bannerTitle"));
    Theme::makeHeadline(title_, 10);
    detail_->setObjectName(QStringLiteral("bannerDetail"));
    Theme::makeSecondary(detail_);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    button_->setObjectName(QStringLiteral("bannerButton"));
    connect(button_, &QPushButton::clicked, this, &WarningBanner::buttonPressed);
    row->addWidget(button_, 0, Qt::AlignVCenter);

    connect(&window_, &ContentView::pageChanged, this, &WarningBanner::redraw);
    connect(&window_.engine(), &EventEngine::runningChanged, this, &WarningBanner::redraw);
    connect(&window_.store(), &Store::pausedChanged, this, &WarningBanner::redraw);
    // The labels and the button have no text until this first call.
    redraw();
}

void WarningBanner::redraw() {
    const bool paused = window_.store().paused();
    // The rules page is recognised by exclusion: a page that is none of these three counts as it.
    const bool onRules = window_.page() != ContentView::setupPage &&
                         window_.page() != ContentView::diagnosticsPage &&
                         window_.page() != ContentView::settingsPage;
    setVisible(onRules && (!window_.engine().running() || paused));
    // A pause outranks a stopped engine. With both true the button offers to resume; once resumed,
    // the next redraw shows the permission text instead.
    if (paused) {
        title_->setText(QStringLiteral("매핑이 일시 정지되어 있습니다"));
        detail_->setText(QStringLiteral("규칙을 편집한 뒤 다시 시작할 수 있습니다."));
        button_->setText(QStringLiteral("다시 시작"));
    } else {
        title_->setText(QStringLiteral("키 설정은 가능합니다 · 전역 매핑 권한을 확인하세요"));
        detail_->setText(QStringLiteral(
            "키를 기록하거나 화면에서 선택할 수 있습니다. 다른 앱에서 작동하려면 손쉬운 사용과 "
            "입력 모니터링을 허용하세요."));
        button_->setText(QStringLiteral("권한 설정"));
    }
}

void WarningBanner::buttonPressed() {
    if (window_.store().paused()) {
        window_.store().setPaused(false);
        // The pause is lifted before the refresh, and redraw comes last so that the banner shows
        // the state after both.
        window_.model().refresh();
        redraw();
        return;
    }
    window_.setPage(ContentView::setupPage);
}

void WarningBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::windowBackground());
    QColor tint = Theme::orange();
    tint.setAlphaF(0.08f);
    // The orange goes on at 8 percent over the window colour, so the plain fill has to come first.
    painter.fillRect(rect(), tint);
}

}  // namespace corvantis
