#pragma once

#include <span>

#include "Rule.h"
#include "Trigger.h"

namespace corvantis {

// Which rules may run. A trigger claimed by two enabled rules belongs to neither.
namespace RulePolicy {

// Whether another enabled rule (a different id) has the same trigger. The rule's own switch plays no part.
bool conflicts(const Rule& rule, std::span<const Rule> rules);

// Enabled, has a trigger, no conflict, and for `shortcut` a key output that differs from the trigger.
bool executable(const Rule& rule, std::span<const Rule> rules);

// The first executable rule whose trigger equals `trigger`, or null. Points into `rules`.
const Rule* resolved(const Trigger& trigger, std::span<const Rule> rules);

}  // namespace RulePolicy

}  // namespace corvantis
