#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "AppModel.h"
#include "FakeEventTap.h"
#include "FakeLocalEventMonitor.h"
#include "FakePermissions.h"
#include "Rule.h"
#include "Trigger.h"
#include "shell/ContentView.h"

namespace corvantis {

class RecorderSheet;
class RuleEditor;

// The real main window on the fake platform, with its data and configuration folders in a temp dir.
class Window {
  public:
    // `granted`: whether the fake grants the permissions, so the tap can run.
    explicit Window(bool granted);
    ~Window();

    void show();

    AppModel& model() { return *model_; }
    Store& store() { return model_->store(); }
    EventEngine& engine() { return model_->engine(); }
    ContentView& view() { return *view_; }
    FakePermissions& permissions() { return *permissions_; }
    FakeLocalEventMonitor& localMonitor() { return *localMonitor_; }

    template <typename T>
    T* find(const QString& name) const {
        return view_->findChild<T*>(name);
    }
    QString text(const QString& labelName) const;

    // Puts these rules into the selected profile.
    void setRules(const std::vector<Rule>& rules);
    void select(const Uuid& id);
    RuleEditor* editor() const;
    RecorderSheet* sheet() const;
    // Runs pending deferred deletions so closed sheets and old editors are gone.
    static void settle();

    // A key press with modifiers, as the window would see it while nothing global runs.
    void pressKey(std::int64_t code, std::uint64_t flags = 0);
    void pressMedia(std::int64_t type);

  private:
    QTemporaryDir dir_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<ContentView> view_;
    FakePermissions* permissions_ = nullptr;
    FakeLocalEventMonitor* localMonitor_ = nullptr;
};

Rule makeRule(const std::string& name, std::optional<Trigger> trigger, bool enabled,
              Action action = Action::inputToggle);

// One QApplication for the whole test program.
void ensureApplication();

// The open question before a deletion, if any.
QWidget* deletionQuestion();
// Answers it with its delete button (true) or its keep button; false when no question is open.
bool answerDeletion(bool confirm);

}  // namespace corvantis
