#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "InputSourceInfo.h"

class QComboBox;

namespace corvantis {

// A titled menu of input sources standing for their identifiers. A stored identifier that no source
// has is still shown, as "Missing: " and the identifier, and stays until the user picks another.
class SourcePicker : public QWidget {
    Q_OBJECT

  public:
    explicit SourcePicker(const QString& title, QWidget* parent = nullptr);

    void showSources(const std::vector<InputSourceInfo>& sources, const std::string& selection);
    // Before the first list arrives: the stored identifier stays selected under "Loading…", and the
    // menu is disabled since there is nothing else to pick yet.
    void showLoading(const std::string& selection);
    QComboBox* menu() const { return menu_; }

  signals:
    // The user picked the source with this identifier.
    void chosen(const std::string& id);

  private:
    QComboBox* menu_;
};

}  // namespace corvantis
