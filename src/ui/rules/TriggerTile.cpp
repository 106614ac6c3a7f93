/*
 * A button drawn by hand as a dashed, rounded tile around three labels. The labels show the key
 * text, a hint and a pencil, while the tile itself takes the mouse, tracks hovering in hovered_
 * and paints background, outline and focus ring from that state. Changing the text also changes
 * its style and asks the surrounding layout for a new size.
 */
#include "rules/TriggerTile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/Icons.h"
#include "theme/Theme.h"

namespace corvantis {

TriggerTile::TriggerTile(QWidget* parent)
    : QAbstractButton(parent), key_(new QLabel(this)), line_(new QLabel(this)), pencil_(new QLabel(this)) {
    setObjectName(QStringLiteral("triggerTile"));
    setAccessibleName(QStringLiteral("바꿀 키 설정"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    key_->setObjectName(QStringLiteral("triggerTileKey"));
    key_->setFont(Theme::monospace(16, QFont::DemiBold));
    key_->setWordWrap(true);
    line_->setText(QStringLiteral("클릭해서 키 누르기 / 화면에서 선택"));
    Theme::makeCaption(line_, Theme::secondaryText);
    texts->addWidget(key_);
    texts->addWidget(line_);
    row->addLayout(texts, 1);
    Theme::setPixmap(pencil_, QStringLiteral("pencil"), Theme::accent, 18);
    row->addWidget(pencil_, 0, Qt::AlignVCenter);
    // Mouse events pass through the labels, so a click on the text or the pencil reaches the tile
    // as a click on the button.
    for (QWidget* child :
         {static_cast<QWidget*>(key_), static_cast<QWidget*>(line_), static_cast<QWidget*>(pencil_)}) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// A placeholder is shown at 14 pt in the secondary colour, a real key at 16 pt in monospace.
// keyText() returns whichever was set and does not tell them apart.
void TriggerTile::setKeyText(const QString& text, bool placeholder) {
    key_->setText(text);
    setAccessibleDescription(text);
    // Set through the style sheet: a plain setFont() after polishing does not stick on styled labels.
    key_->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600; font-family: %2; font-size: %3pt;")
            .arg(Theme::css(placeholder ? Theme::secondaryText() : Theme::primaryText()),
                 placeholder ? Theme::cssTextFamilies() : QStringLiteral("'DejaVu Sans Mono', monospace"),
                 placeholder ? QStringLiteral("14") : QStringLiteral("16")));
    // The text may now wrap to a different number of lines, and the fixed vertical policy makes
    // the height follow the size hint.
    updateGeometry();
}

QString TriggerTile::keyText() const {
    return key_->text();
}

QSize TriggerTile::sizeHint() const {
    return layout()->sizeHint();
}
QSize TriggerTile::minimumSizeHint() const {
    return layout()->minimumSize();
}

void TriggerTile::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    // paintEvent() picks its colours by hovered_, so each change of it needs a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void TriggerTile::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TriggerTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(hovered_ ? Theme::over(Theme::accent(0.07), Theme::surface()) : Theme::surface());
    QPen pen(hovered_ ? Theme::accent(0.6) : Theme::strongOutline(), 1.2);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    // The 1.2 px pen is centred on the edge and reaches 0.6 px outwards; the inset of 1 keeps it
    // from being clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    if (hasFocus()) {
        Theme::paintFocusRing(painter, QRectF(rect()), 12);
    }
}

}  // namespace corvantis
