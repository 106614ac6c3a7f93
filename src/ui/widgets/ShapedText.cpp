#include "widgets/ShapedText.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace corvantis {

namespace {

// The painter's measuring box is this tall; only the vertical alignment's offset sees it.
constexpr int boxHeight = 2000;
// The painter's marker between the variants of a text that offers several lengths.
constexpr char16_t lengthVariantSeparator = 0x9c;

// Line ends as the painter lays them out: a carriage return is a space, a newline breaks the line.
QString asLaidOut(QString text) {
    for (QChar& c : text) {
        if (c == u'\r') {
            c = u' ';
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
        }
    }
    return text;
}

}  // namespace

bool ShapedText::handles(const QString& text) {
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\t' || c == u'&' || c == QChar(lengthVariantSeparator);
    });
}

ShapedText::ShapedText(const QString& text, const QFont& font)
    : layout_(asLaidOut(text), font), leading_(QFontMetricsF(font).leading()) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout_.setTextOption(option);
    // One layout session for the object's life: beginning another would drop the glyphs and shape the
    // text again. Each width only clears the lines and breaks the shaped text anew. This layout is
    // never drawn, so it is never ended.
    layout_.beginLayout();
}

QSize ShapedText::boundsAt(int width, int alignment) {
    const qreal lineWidth = std::max(0, width);
    qreal height = -leading_;
    qreal widest = 0;
    layout_.clearLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(lineWidth);
        // Each line starts on a whole pixel, one leading below the last.
        height = std::ceil(height + leading_);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
    }

    // The painter's box is placed by the alignment, and whole pixels are taken around it from there.
    qreal left = 0;
    qreal top = 0;
    if (alignment & Qt::AlignRight) {
        left = width - widest;
    } else if (alignment & Qt::AlignHCenter) {
        left = (width - widest) / 2;
    }
    if (alignment & Qt::AlignBottom) {
        top = boxHeight - height;
    } else if (alignment & Qt::AlignVCenter) {
        top = (boxHeight - height) / 2;
    }
    return QRectF(left, top, widest, height).toAlignedRect().size();
}

}  // namespace corvantis
