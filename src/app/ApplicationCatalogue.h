#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "ApplicationFocus.h"
#include "InstalledApplications.h"

namespace corvantis {

// What the program knows of the desktop's applications: the windows open now and the installed
// desktop entries, put together so that a window is known by its entry's id where it has one.
class ApplicationCatalogue : public QObject {
    Q_OBJECT

  public:
    struct Choice {
        // What a rule stores: the desktop-file id, or the window's own id when no entry is known.
        std::string id;
        QString name;
        // An icon name of the theme, or an absolute path; empty for none.
        QString icon;
        bool open = false;

        friend bool operator==(const Choice&, const Choice&) = default;
    };

    ApplicationCatalogue(const ApplicationFocus& focus, const InstalledApplications& installed,
                         QObject* parent = nullptr);

    // The ids `window` goes by, the desktop entries that claim it first (by their id or StartupWMClass).
    std::vector<std::string> idsOf(const ApplicationFocus::Window& window) const;
    // One per application: those with open windows first, then the installed ones, each by name.
    std::vector<Choice> choices() const;
    // The name the interface shows for a stored id: its entry's name, else the id itself.
    QString nameOf(const std::string& id) const;

  private:
    const InstalledApplications::Entry* entryFor(const std::vector<std::string>& ids) const;

    const ApplicationFocus& focus_;
    const InstalledApplications& installed_;
};

}  // namespace corvantis
