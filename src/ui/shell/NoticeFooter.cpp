/*
 * Shows the store's latest notice, shortened to the room the label has. A new notice goes through
 * showNotice(), which stores the full text, then sets icon and colours in showKind() and the
 * visible text in fit(). A resize of the label repeats only fit(), and a theme change only
 * showKind(), both working from the stored text.
 */
#include "shell/NoticeFooter.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include "Store.h"
#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/LazyTextSelection.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

NoticeFooter::NoticeFooter(Store& store, QWidget* parent)
    : QWidget(parent), store_(store), icon_(new QLabel(this)), text_(new WrappedLabel(this)) {
    setObjectName(QStringLiteral("noticeFooter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 9, 28, 9);
    row->setSpacing(8);
    icon_->setObjectName(QStringLiteral("noticeIcon"));
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    text_->setObjectName(QStringLiteral("noticeLabel"));
    LazyTextSelection::enable(text_, Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setCursor(Qt::IBeamCursor);
    QFont font = text_->font();
    font.setPointSizeF(9);
    text_->setFont(font);
    text_->setWordWrap(true);
    // Lets the label shrink below the width of its text, so a long notice does not hold the window
    // wide.
    text_->setMinimumWidth(1);
    text_->installEventFilter(this);
    row->addWidget(text_, 1);
    connect(&store, &Store::noticeChanged, this, &NoticeFooter::showNotice);
    Theme::follow(this, [this] { showKind(); });
    showNotice(store.notice());
}

namespace {

struct KindLook {
    const char* symbol;
    Theme::Role icon;
    Theme::Role text;
    const char* name;
};

KindLook lookOf(Notice::Kind kind) {
    switch (kind) {
        case Notice::Kind::success:
            return {"checkmark.circle", Theme::green, Theme::secondaryText, "Done"};
        case Notice::Kind::failure:
            return {"exclamationmark.triangle.fill", Theme::red, Theme::red, "Failed"};
        case Notice::Kind::info:
            break;
    }
    return {"info.circle", Theme::accent, Theme::secondaryText, "Information"};
}

}  // namespace

// The kind is read from the store, not passed along with the text, so the store must have set it
// before it emits noticeChanged. The icon's visibility depends on notice_, which showNotice()
// therefore assigns first.
void NoticeFooter::showKind() {
    const KindLook look = lookOf(store_.noticeKind());
    icon_->setPixmap(Icons::pixmap(QString::fromLatin1(look.symbol), look.icon(), 15));
    // The icon is how a screen reader tells a failure from a success, as the eye does.
    icon_->setAccessibleName(QString::fromLatin1(look.name));
    icon_->setVisible(!notice_.isEmpty());
    Theme::setTextInk(text_, look.text());
}

// Lays the text out line by line and returns it unchanged if it fits or if the width is not yet
// positive. Otherwise the result has explicit line breaks after the first two lines and an elided
// third.
QString NoticeFooter::fitted(const QString& text, const QFont& font, int width) {
    if (width <= 0) {
        return text;
    }
    QTextLayout layout(text, font);
    const QFontMetrics metrics(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        // One line beyond the limit is enough to know that the text does not fit, so the rest is
        // left alone.
        if (lines.size() > maxLines) {
            break;
        }
    }
    layout.endLayout();
    if (lines.size() <= maxLines) {
        return text;  // the label wraps it itself
    }
    // The last line takes what is left, cut at the end with "…".
    int kept = 0;
    QString head;
    for (int i = 0; i < maxLines - 1; ++i) {
        head += lines[i] + QLatin1Char('\n');
        // Counts the untrimmed length, since `kept` is an offset into the original text: lines of
        // 40 and 38 characters, spaces included, make the last line start at 78.
        kept += layout.lineAt(i).textLength();
    }
    return head + metrics.elidedText(text.mid(kept).simplified(), Qt::ElideRight, width);
}

void NoticeFooter::showNotice(const QString& notice) {
    notice_ = notice;
    showKind();
    fit();
}

void NoticeFooter::fit() {
    // A notice carries a rule's name, and a hand-edited file may make that name huge: only the part
    // that three lines can show is laid out, and the tooltip is bounded the same way.
    const QString laidOut = notice_.left(layoutLimit);
    const QString shown = fitted(laidOut, text_->font(), text_->contentsRect().width());
    // New text can make the layout resize the label, which calls fit() again; skipping equal text
    // lets that settle.
    if (text_->text() != shown) {
        text_->setText(shown);
    }
    // The tooltip appears only when the label shows less than the whole notice. The accessible
    // name carries the full text in either case.
    text_->setToolTip(shown == notice_ ? QString() : laidOut);
    text_->setAccessibleName(notice_);
}

// Passes the event on after refitting, so the label still handles its own resize.
bool NoticeFooter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::Resize) {
        fit();
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::controlBackground());
}

}  // namespace corvantis
