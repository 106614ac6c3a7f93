/*
 * Settles which rule may act on a trigger by scanning the caller's list afresh on every call, so
 * nothing is cached and no call order matters. Small pairwise tests feed two checks between rules
 * of one rank, and a third lets a rule naming an application claim the trigger from a rule for
 * every application. The lookup by trigger goes through the check for one application, so both
 * agree.
 */
#include "RulePolicy.h"

#include <algorithm>

#include "ApplicationId.h"

namespace corvantis::RulePolicy {
namespace {

// A rule without a trigger matches nothing, not even another rule without one.
bool sameTrigger(const Rule& a, const Rule& b) {
    return a.trigger && b.trigger && *a.trigger == *b.trigger;
}

// An enabled rule of another id with the same trigger.
bool rival(const Rule& rule, const Rule& other) {
    // The id test lets a rule be checked against the list that holds it; entries sharing an id
    // never block each other.
    return other.id != rule.id && other.enabled && sameTrigger(rule, other);
}

bool names(const Rule& rule, std::string_view application) {
    return std::ranges::any_of(rule.applications,
                               [&](const std::string& id) { return ApplicationId::same(id, application); });
}

bool blockedByEveryApplicationRule(const Rule& rule, std::span<const Rule> rules) {
    return std::ranges::any_of(
        rules, [&](const Rule& other) { return other.forEveryApplication() && rival(rule, other); });
}

bool blockedIn(const Rule& rule, std::span<const Rule> rules, std::string_view application) {
    return std::ranges::any_of(rules, [&](const Rule& other) {
        return !other.forEveryApplication() && rival(rule, other) && names(other, application);
    });
}

// A rule for applications claims its trigger in each of them, whether or not it can run itself.
bool claimedIn(const Rule& rule, std::span<const Rule> rules, std::string_view application) {
    return std::ranges::any_of(rules, [&](const Rule& other) {
        return !other.forEveryApplication() && other.enabled && sameTrigger(rule, other) &&
               names(other, application);
    });
}

bool sendsAcceptableOutput(const Rule& rule) {
    if (rule.action != Action::shortcut)
        return true;
    // Reads the trigger unchecked, so runnable() tests it first. The whole value is compared: key
    // 8 with command may send key 8 with control.
    return rule.output && rule.output->kind == Trigger::Kind::key && *rule.output != *rule.trigger;
}

bool runnable(const Rule& rule) {
    return rule.enabled && rule.trigger && sendsAcceptableOutput(rule);
}

}  // namespace

bool conflicts(const Rule& rule, std::span<const Rule> rules) {
    if (!rule.trigger)
        return false;
    if (rule.forEveryApplication())
        return blockedByEveryApplicationRule(rule, rules);
    // One blocked application is enough here, while executable() needs just one free. An enabled,
    // runnable rule naming A and B, with a rival in B alone, is both in conflict and executable.
    return !conflictingApplications(rule, rules).empty();
}

std::vector<std::string> conflictingApplications(const Rule& rule, std::span<const Rule> rules) {
    std::vector<std::string> blocked;
    if (!rule.trigger)
        return blocked;
    for (const std::string& application : rule.applications) {
        // Ids that count as the same are reported once, in the spelling that comes first.
        const bool counted = std::ranges::any_of(
            blocked, [&](const std::string& id) { return ApplicationId::same(id, application); });
        if (!counted && blockedIn(rule, rules, application))
            blocked.push_back(application);
    }
    return blocked;
}

std::vector<const Rule*> preferredIn(const Rule& rule, std::span<const Rule> rules) {
    std::vector<const Rule*> preferred;
    if (!rule.forEveryApplication() || !rule.trigger)
        return preferred;
    for (const Rule& other : rules) {
        if (!other.forEveryApplication() && other.enabled && sameTrigger(rule, other))
            preferred.push_back(&other);
    }
    return preferred;
}

bool executable(const Rule& rule, std::span<const Rule> rules) {
    if (!runnable(rule))
        return false;
    if (rule.forEveryApplication())
        return !blockedByEveryApplicationRule(rule, rules);
    return std::ranges::any_of(rule.applications, [&](const std::string& application) {
        return !blockedIn(rule, rules, application);
    });
}

bool executable(const Rule& rule, std::span<const Rule> rules, std::string_view application) {
    if (!rule.appliesIn(application) || !runnable(rule))
        return false;
    if (!rule.forEveryApplication())
        return !blockedIn(rule, rules, application);
    if (blockedByEveryApplicationRule(rule, rules))
        return false;
    // Two enabled rules naming X that block each other still claim the trigger, so in X this rule
    // stays silent too.
    return application.empty() || !claimedIn(rule, rules, application);
}

const Rule* resolved(const Trigger& trigger, std::span<const Rule> rules, std::string_view application) {
    for (const Rule& rule : rules) {
        if (!rule.trigger || *rule.trigger != trigger)
            continue;
        // A match that may not run does not end the search: with X focused, a rule for every
        // application listed first is passed over for a runnable one naming X behind it.
        if (executable(rule, rules, application))
            return &rule;
    }
    return nullptr;
}

}  // namespace corvantis::RulePolicy
