#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ActionRunner.h"
#include "EventEngine.h"
#include "Platform.h"
#include "Rule.h"
#include "Settings.h"
#include "Trigger.h"
#include "Uuid.h"
#include "process/ProcessGroupToolRunner.h"

namespace corvantis::vmtest {

// The program's keyboard path as the application wires it, on the real Linux backend: the engine in
// the tap, its matches queued for the action runner, which posts through the same virtual keyboard.
// Main thread only.
class GuestSession : public QObject {
  public:
    explicit GuestSession(Platform platform);
    ~GuestSession() override;

    EventEngine& engine() { return *engine_; }
    void setRules(std::vector<Rule> rules) { engine_->setRules(std::move(rules)); }

    // How often the engine handed this rule over (each auto-repeat of a step action counts).
    int matches(const Uuid& rule) const;
    // What the last recording through the tap captured.
    const std::optional<Trigger>& recorded() const { return recorded_; }
    void recordNext();
    // The desktop layout's modifier roles the tap follows.
    ModifierLayout* modifierLayout() { return platform_.modifierLayout.get(); }

  private:
    Platform platform_;
    // The guest runs no capture tool; the runner still needs somewhere to run one.
    ProcessGroupToolRunner tools_;
    Settings settings_;
    std::unique_ptr<EventEngine> engine_;
    std::unique_ptr<ActionRunner> runner_;
    std::map<Uuid, int> matches_;
    std::optional<Trigger> recorded_;
};

}  // namespace corvantis::vmtest
