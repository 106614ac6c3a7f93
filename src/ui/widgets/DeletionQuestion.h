#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace corvantis {

// Asks before something is deleted for good, as GNOME's and KDE's own settings do: a question modal to
// its window whose default answer keeps everything, so that neither the second click of a double-click
// nor Return deletes anything. `onDelete` runs only when the user picks the delete button.
struct DeletionQuestion {
    QString title;
    QString text;
    QString keep;
    QString remove;

    // Opens the question and returns at once; it closes itself.
    QMessageBox* ask(QWidget* parent, std::function<void()> onDelete) const;
};

}  // namespace corvantis
