#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Action.h"
#include "Trigger.h"
#include "Uuid.h"

namespace corvantis {

// When `trigger` comes, do `action`. A new rule starts disabled, without a key, toggling the input source.
struct Rule {
    Uuid id = Uuid::random();
    std::string name = "New rule";
    bool enabled = false;
    std::optional<Trigger> trigger;
    Action action = Action::inputToggle;
    // The keystroke to send; only the `shortcut` action uses it.
    std::optional<Trigger> output;
    // The applications the rule is for (ApplicationId); empty: every application.
    std::vector<std::string> applications;

    bool forEveryApplication() const { return applications.empty(); }
    bool appliesIn(std::string_view application) const;

    friend bool operator==(const Rule&, const Rule&) = default;
};

}  // namespace corvantis
