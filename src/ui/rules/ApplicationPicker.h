#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "ApplicationCatalogue.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvantis {

// Chooses an application for a rule: those with windows open first, then the installed ones, each
// with its entry's name and icon, narrowed by a search field; what the search names can also be taken
// as an id of its own, for an application the desktop lists nowhere.
class ApplicationPicker : public QDialog {
    Q_OBJECT

  public:
    ApplicationPicker(std::vector<ApplicationCatalogue::Choice> choices, std::vector<std::string> chosen,
                      QWidget* parent = nullptr);

    // The id chosen once accepted.
    std::optional<std::string> picked() const { return picked_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }

  private:
    void fill();
    void take();

    std::vector<ApplicationCatalogue::Choice> choices_;
    std::vector<std::string> chosen_;
    std::optional<std::string> picked_;
    QLineEdit* search_;
    QListWidget* list_;
    QPushButton* add_;
};

}  // namespace corvantis
