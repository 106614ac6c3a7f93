#pragma once

#include <QObject>

class QLabel;

namespace corvantis {

// Makes a label's text selectable from the moment the pointer first enters it (or it takes the focus)
// rather than from the start. A selectable label (as any label that can take the focus) lays its text
// out as a rich-text document, and asks that document for its size several times per layout question:
// on a page with a few long texts that costs milliseconds before the window can show. A plain label
// measures and draws the same lines, and nobody can select or click anything before the pointer gets
// there, so the label also takes its click focus only then.
class LazyTextSelection : public QObject {
    Q_OBJECT

  public:
    static void enable(QLabel* label, Qt::TextInteractionFlags flags);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    LazyTextSelection(QLabel* label, Qt::TextInteractionFlags flags);

    QLabel* label_;
    Qt::TextInteractionFlags flags_;
};

}  // namespace corvantis
