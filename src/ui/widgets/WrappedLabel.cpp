#include "widgets/WrappedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

namespace corvantis {

WrappedLabel::WrappedLabel(QWidget* parent) : WrappedLabel(QString(), parent) {}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Basis WrappedLabel::basis() const {
    return {text(),        font(),     contentsMargins(), margin(),      indent(),     frameWidth(),
            alignment(),   wordWrap(), minimumSize(),     maximumSize(), textFormat(), textInteractionFlags(),
            focusPolicy(), buddy()};
}

void WrappedLabel::refresh() const {
    Basis now = basis();
    if (!(now == basis_)) {
        basis_ = std::move(now);
        forget();
        selfMeasured_ = measuresItself();
    }
}

void WrappedLabel::forget() const {
    known_ = 0;
    nextSlot_ = 0;
    hints_.reset();
    shaped_.reset();
}

// Text that the plain label would hand to a text document (rich, selectable or focusable text), or
// that the painter treats specially, is left to the plain label.
bool WrappedLabel::measuresItself() const {
    const bool plainText = basis_.format == Qt::PlainText ||
                           (basis_.format == Qt::AutoText && !Qt::mightBeRichText(basis_.text));
    const Qt::TextInteractionFlags documentFlags =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    return plainText && basis_.wordWrap && basis_.buddy == nullptr && basis_.focus == Qt::NoFocus &&
           !(basis_.interaction & documentFlags) && !(basis_.alignment & Qt::AlignJustify) &&
           ShapedText::handles(basis_.text);
}

QSize WrappedLabel::sizeHint() const {
    ensurePolished();
    refresh();
    return selfMeasured_ ? hints().preferred : QLabel::sizeHint();
}

QSize WrappedLabel::minimumSizeHint() const {
    ensurePolished();
    refresh();
    return selfMeasured_ ? hints().minimum : QLabel::minimumSizeHint();
}

int WrappedLabel::heightForWidth(int width) const {
    refresh();
    for (int i = 0; i < known_; ++i) {
        if (heights_[i].first == width) {
            return heights_[i].second;
        }
    }
    const int height = selfMeasured_ ? sizeAt(width).height() : QLabel::heightForWidth(width);
    heights_[nextSlot_] = {width, height};
    nextSlot_ = (nextSlot_ + 1) % remembered;
    known_ = std::min(known_ + 1, remembered);
    return height;
}

// Preferred: the size at a comfortable line length. Minimum: as narrow as the longest word, and no
// taller than one line or the preferred height, whichever is less.
WrappedLabel::Hints WrappedLabel::hints() const {
    if (!hints_) {
        const QSize preferred = sizeAt(-1);
        const QSize minimum(sizeAt(0).width(),
                            std::min(preferred.height(), sizeAt(QWIDGETSIZE_MAX).height()));
        hints_ = Hints{preferred, minimum};
    }
    return *hints_;
}

// The label's size when its text wraps at `width` (below zero: at the label's preferred line length),
// counted as the plain label counts it: margins, indent and frame around the text's bounds.
QSize WrappedLabel::sizeAt(int width) const {
    if (basis_.minimumSize.width() > 0) {
        width = std::max(width, basis_.minimumSize.width());
    }
    const QFontMetrics metrics(basis_.font);
    const Qt::LayoutDirection direction = basis_.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int align = QStyle::visualAlignment(direction, basis_.alignment);
    int extraWidth = 2 * basis_.margin;
    int extraHeight = extraWidth;
    int indentation = basis_.indent;
    if (indentation < 0 && basis_.frameWidth > 0) {
        // A framed label without an indent of its own is indented by the width of an "x".
        indentation = metrics.horizontalAdvance(u'x') - 2 * basis_.margin;
    }
    if (indentation > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight)) {
            extraWidth += indentation;
        }
        if (align & (Qt::AlignTop | Qt::AlignBottom)) {
            extraHeight += indentation;
        }
    }
    extraWidth += basis_.margins.left() + basis_.margins.right();
    extraHeight += basis_.margins.top() + basis_.margins.bottom();

    const bool preferred = width < 0;
    if (preferred) {
        width = std::min(metrics.averageCharWidth() * 80, basis_.maximumSize.width());
    }
    width -= extraWidth;
    if (!shaped_) {
        shaped_.emplace(basis_.text, basis_.font);
    }
    // Centring is left out of the measurement: halving would only add rounding to the size.
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    QSize bounds = shaped_->boundsAt(width, flags);
    // A text of a few lines is tried at half and then a quarter of that length, so that a short text
    // does not ask for a long line.
    if (preferred && bounds.height() < 4 * metrics.lineSpacing() && bounds.width() > width / 2) {
        bounds = shaped_->boundsAt(width / 2, flags);
    }
    if (preferred && bounds.height() < 2 * metrics.lineSpacing() && bounds.width() > width / 4) {
        bounds = shaped_->boundsAt(width / 4, flags);
    }
    return (bounds + QSize(extraWidth, extraHeight)).expandedTo(basis_.minimumSize);
}

bool WrappedLabel::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
        case QEvent::ScreenChangeInternal:
        case QEvent::ContentsRectChange:
            forget();
            break;
        default:
            break;
    }
    return QLabel::event(event);
}

}  // namespace corvantis
