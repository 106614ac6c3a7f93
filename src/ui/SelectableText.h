#pragma once

#include <QObject>
#include <Qt>

class QLabel;

namespace corvantis {

// Makes a label's text selectable from the moment the mouse or the focus reaches it. A selectable label
// lays its text out as a whole document on every size query, which made the first page noticeably
// slower to appear; until someone points at it, a plain label draws the same pixels.
class SelectableText : public QObject {
    Q_OBJECT

  public:
    // `flags` are the label's text interaction flags once it is reached (mouse and/or keyboard
    // selection). The label takes the focus on a click as a selectable label does.
    static void install(QLabel* label, Qt::TextInteractionFlags flags);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SelectableText(QLabel* label, Qt::TextInteractionFlags flags);

    Qt::TextInteractionFlags flags_;
};

}  // namespace corvantis
