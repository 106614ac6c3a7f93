#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QTextLayout>

namespace corvantis {

// A text shaped once and then broken into lines at any width, measured as the painter measures word-
// wrapped text (QFontMetrics::boundingRect with Qt::TextWordWrap), so that what it measures is what a
// label draws. Shaping is most of what a measurement costs, and a wrapped label is asked for its size at
// five or more widths while a page is laid out: the painter's measurement shapes the whole text again
// for each of them.
class ShapedText {
  public:
    // False for text that the painter treats specially (tabs, mnemonics, length variants) or that is
    // empty: such text is measured the painter's way.
    static bool handles(const QString& text);

    ShapedText(const QString& text, const QFont& font);
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    // The size of the text wrapped at `width`, as QFontMetrics::boundingRect(0, 0, width, 2000, flags,
    // text) gives it for flags = `alignment` | Qt::TextWordWrap.
    QSize boundsAt(int width, int alignment);

  private:
    QTextLayout layout_;
    qreal leading_;
};

}  // namespace corvantis
