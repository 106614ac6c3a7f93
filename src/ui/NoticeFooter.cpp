/*
 * Shows the store's notice beside an info icon and follows it by signal.
 */
#include "NoticeFooter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "Icons.h"
#include "Store.h"
#include "Theme.h"

namespace corvantis {

NoticeFooter::NoticeFooter(Store& store, QWidget* parent) : QWidget(parent), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("noticeFooter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 9, 28, 9);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("info.circle"), Theme::accent(), 15));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    text_->setObjectName(QStringLiteral("noticeLabel"));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setCursor(Qt::IBeamCursor);
    QFont font = text_->font();
    font.setPointSizeF(9);
    text_->setFont(font);
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::secondaryText())));
    // noticeChanged brings later texts only, so the present one is read here.
    text_->setText(store.notice());
    // Stretch 1 gives the label the width the icon leaves.
    row->addWidget(text_, 1);
    // The label itself is the receiver, so Qt drops the connection when the label is destroyed.
    connect(&store, &Store::noticeChanged, text_, &QLabel::setText);
}

void NoticeFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills the strip first; the icon and label are child widgets and paint over it.
    painter.fillRect(rect(), Theme::controlBackground());
}

}  // namespace corvantis
