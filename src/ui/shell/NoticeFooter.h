#pragma once

#include <QWidget>

class QFont;
class QLabel;

namespace corvantis {

class Store;

// The status line of the whole program, the same on every page. A long notice wraps over up to three
// lines; beyond that the last line ends in "…" and the whole text is the tooltip. The text can be
// selected. Its icon says what sort of news it is: an information, a success, or (in red) a failure.
class NoticeFooter : public QWidget {
    Q_OBJECT

  public:
    static constexpr int maxLines = 3;
    // More characters than three lines hold at any window width; the rest is never laid out.
    static constexpr int layoutLimit = 16384;

    explicit NoticeFooter(Store& store, QWidget* parent = nullptr);

    // The text as shown in `width`: wrapped at word boundaries, at most `maxLines` lines.
    static QString fitted(const QString& text, const QFont& font, int width);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showNotice(const QString& notice);
    void showKind();
    void fit();

    Store& store_;
    QLabel* icon_;
    QLabel* text_;
    QString notice_;
};

}  // namespace corvantis
