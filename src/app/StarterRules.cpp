/*
 * Builds its rules anew on each call from a fixed table, whose row order becomes the order in
 * which Store::starter() appends them.
 */
#include "StarterRules.h"

#include <string>
#include <utility>

namespace corvantis {

std::vector<Rule> starterRules() {
    const std::pair<Action, std::string> set[] = {
        {Action::inputToggle, "Right Alt → 한/영"},
        {Action::brightnessUp, "External brightness +"},
        {Action::brightnessDown, "External brightness −"},
        {Action::screenshotArea, "Area to clipboard"},
        {Action::volumeUp, "Fine volume +"},
        {Action::volumeDown, "Fine volume −"},
    };
    std::vector<Rule> rules;
    for (const auto& [action, name] : set) {
        Rule rule;
        rule.name = name;
        rule.action = action;
        // Rows with another action keep whatever trigger a default-constructed Rule has; only this
        // one is set here.
        if (action == Action::inputToggle) {
            rule.trigger = Trigger(Trigger::Kind::rightOption, 61, 0);
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

}  // namespace corvantis
