#include "RuleIndex.h"

#include <optional>

namespace corvantis {
namespace {

// What the policy needs to know about one trigger: which enabled rules claim it.
struct Claim {
    Uuid firstId;
    bool contested = false;
};

// The part of RulePolicy::executable that looks at the rule alone.
bool sendsAcceptableOutput(const Rule& rule) {
    if (rule.action != Action::shortcut)
        return true;
    return rule.output && rule.output->kind == Trigger::Kind::key && *rule.output != *rule.trigger;
}

}  // namespace

// A rule runs for its trigger when it is enabled, no enabled rule of another id claims the same
// trigger, and its output is acceptable; among those the first in list order wins.
void RuleIndex::rebuild(std::span<const Rule> rules) {
    rules_ = rules;
    winners_.clear();

    std::unordered_map<Trigger, Claim> claims;
    claims.reserve(rules.size());
    for (const Rule& rule : rules) {
        if (!rule.enabled || !rule.trigger)
            continue;
        auto [it, inserted] = claims.try_emplace(*rule.trigger, Claim{rule.id});
        if (!inserted && it->second.firstId != rule.id)
            it->second.contested = true;
    }

    winners_.reserve(claims.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        if (!rule.enabled || !rule.trigger)
            continue;
        if (claims.at(*rule.trigger).contested || !sendsAcceptableOutput(rule))
            continue;
        winners_.try_emplace(*rule.trigger, i);
    }
}

const Rule* RuleIndex::resolved(const Trigger& trigger) const {
    if (winners_.empty())
        return nullptr;
    auto it = winners_.find(trigger);
    return it == winners_.end() ? nullptr : &rules_[it->second];
}

}  // namespace corvantis
