#pragma once

#include <QListView>

namespace corvantis {

class EventListModel;

// The monitor's lines in a monospaced face, newest first. Lines can be selected with the mouse or
// the keyboard and copied with the copy shortcut or the context menu.
class EventListView : public QListView {
    Q_OBJECT

  public:
    explicit EventListView(QWidget* parent = nullptr);

    EventListModel* lines() const { return lines_; }
    // The selected lines in list order, one per line of text.
    QString selectedText() const;
    void copySelection() const;

  private:
    EventListModel* lines_;
};

}  // namespace corvantis
