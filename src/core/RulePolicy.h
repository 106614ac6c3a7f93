#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Rule.h"
#include "Trigger.h"

namespace corvantis {

// Which rules may run. A trigger claimed by two enabled rules belongs to neither, in every application
// where both apply. A rule for some applications comes before a rule for every application with the
// same trigger, in those applications only; two rules for the same application block each other there.
//
// `application` is the focused application's id; empty when it is not known, where only the rules for
// every application run.
namespace RulePolicy {

// Whether another enabled rule (a different id) with the same trigger blocks this one wherever it
// applies: one for every application, for a rule for every application; one for an application this
// rule names, for a rule for applications. The rule's own switch plays no part.
bool conflicts(const Rule& rule, std::span<const Rule> rules);

// The applications of a rule for applications in which another enabled rule for that application has
// the same trigger, in the rule's own order. Empty for a rule for every application.
std::vector<std::string> conflictingApplications(const Rule& rule, std::span<const Rule> rules);

// The enabled rules for applications whose trigger is this rule's: where they apply, they run instead
// of a rule for every application. Empty for a rule for applications. Point into `rules`.
std::vector<const Rule*> preferredIn(const Rule& rule, std::span<const Rule> rules);

// Enabled, has a trigger, for `shortcut` a key output that differs from the trigger, and not blocked
// in at least one place it applies.
bool executable(const Rule& rule, std::span<const Rule> rules);

// Whether the rule may run in `application`: it applies there, is enabled and has a trigger, no rule of
// its own rank with that trigger blocks it there, no rule for that application comes before it, and a
// `shortcut` sends a key other than its trigger.
bool executable(const Rule& rule, std::span<const Rule> rules, std::string_view application);

// The first rule executable in `application` whose trigger equals `trigger`, or null. Points into
// `rules`.
const Rule* resolved(const Trigger& trigger, std::span<const Rule> rules, std::string_view application = {});

}  // namespace RulePolicy

}  // namespace corvantis
