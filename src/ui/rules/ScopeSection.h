#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ApplicationFocus.h"
#include "Rule.h"
#include "rules/ApplicationPicker.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace corvantis {

class AppModel;

class IconText;

// Where a rule applies, in the rule editor: every application, or only the ones chosen (by the picker),
// with what that means here: a session that cannot tell the focus, and, for a rule for every
// application, the rules for one that come before it there.
class ScopeSection : public QWidget {
    Q_OBJECT

  public:
    // `write` replaces the rule's applications.
    ScopeSection(AppModel& model, std::function<void(std::vector<std::string>)> write,
                 QWidget* parent = nullptr);

    void show(const Rule& rule, std::span<const Rule> rules);
    // Opens the picker; its choice is added to the rule's applications.
    void chooseApplication();
    ApplicationPicker* picker() const { return picker_; }

  private:
    void redraw();
    void showApplications();
    QString focusWarning() const;

    AppModel& model_;
    std::function<void(std::vector<std::string>)> write_;
    Rule rule_;
    std::vector<Rule> rules_;
    QRadioButton* everywhere_;
    QRadioButton* chosen_;
    QWidget* applications_;
    QVBoxLayout* applicationRows_;
    QPushButton* add_;
    QLabel* caption_;
    IconText* warning_;
    IconText* preferred_;
    QPointer<ApplicationPicker> picker_;
    ApplicationFocus::State shownState_ = ApplicationFocus::State::starting;
};

}  // namespace corvantis
