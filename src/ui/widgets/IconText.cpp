/*
 * Keeps the symbol and the colour role rather than a finished colour, so that paintInk() can
 * redraw the icon and tint the text from them again whenever it is called.
 */
#include "widgets/IconText.h"

#include <QHBoxLayout>
#include <QLabel>

#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

IconText::IconText(const QString& symbol, const QString& text, Theme::Role role, QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), text_(new WrappedLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    // A fixed box keeps the text's start at 16 + 7 = 23 pixels, whatever the symbol.
    icon_->setFixedSize(16, 18);
    icon_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text_->setObjectName(QStringLiteral("text"));
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    set(symbol, text, role);
    Theme::follow(this, [this] { paintInk(); });
}

void IconText::set(const QString& symbol, const QString& text, Theme::Role role) {
    // Symbol and role are stored before paintInk(), which takes no arguments and reads both.
    symbol_ = symbol;
    role_ = role;
    text_->setText(text);
    paintInk();
}

void IconText::paintInk() {
    const QColor colour = role_();
    // A pixmap has its colour baked in, so a new colour needs a new pixmap.
    icon_->setPixmap(Icons::pixmap(symbol_, colour, 15));
    Theme::setTextInk(text_, colour);
}

void IconText::setBold(bool bold) {
    QFont font = text_->font();
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    text_->setFont(font);
}

QString IconText::text() const {
    return text_->text();
}

}  // namespace corvantis
