/*
 * Decides which rule, if one, answers a trigger, recomputing conflicts from the given list on each
 * call.
 */
#include "RulePolicy.h"

namespace corvantis::RulePolicy {

bool conflicts(const Rule& rule, std::span<const Rule> rules) {
    if (!rule.trigger)
        return false;
    for (const Rule& other : rules) {
        // Skipping the rule's own id lets callers pass the full list that contains it.
        if (other.id == rule.id || !other.enabled || !other.trigger)
            continue;
        if (*other.trigger == *rule.trigger)
            return true;
    }
    return false;
}

bool executable(const Rule& rule, std::span<const Rule> rules) {
    if (!rule.enabled || !rule.trigger)
        return false;
    if (conflicts(rule, rules))
        return false;
    if (rule.action != Action::shortcut)
        return true;
    return rule.output && rule.output->kind == Trigger::Kind::key && *rule.output != *rule.trigger;
}

// Keeps looking past a match that may not run, so a disabled rule does not hide an enabled one
// behind it.
const Rule* resolved(const Trigger& trigger, std::span<const Rule> rules) {
    for (const Rule& rule : rules) {
        if (!rule.trigger || *rule.trigger != trigger)
            continue;
        if (executable(rule, rules))
            return &rule;
    }
    return nullptr;
}

}  // namespace corvantis::RulePolicy
