/*
 * Pins how RulePolicy picks the rule for a pressed trigger. Each table row holds a rule list, a
 * press and the expected answers of three functions: resolved for the whole list, conflicts and
 * executable for each rule in it. They are checked on the same data, so the rows show how they
 * fit: a rule in conflict is not executable, and the resolved rule is an executable one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "RulePolicy.h"

namespace {

using corvantis::Action;
using corvantis::Rule;
using corvantis::Trigger;
using Kind = corvantis::Trigger::Kind;
namespace RulePolicy = corvantis::RulePolicy;

const Trigger f1{Kind::key, 122, 0};
const Trigger commandF1{Kind::key, 122, 0x100000};
const Trigger playPauseKey{Kind::media, 16, 0};

// Each call makes a rule with an id of its own, so two calls with equal arguments give two
// distinct rules. Paste, the default action, runs without an output.
Rule rule(bool enabled, std::optional<Trigger> trigger, Action action = Action::paste,
          std::optional<Trigger> output = std::nullopt) {
    Rule r;
    r.enabled = enabled;
    r.trigger = trigger;
    r.action = action;
    r.output = output;
    return r;
}

struct PolicyCase {
    const char* name;
    std::vector<Rule> rules;
    Trigger pressed;
    // Index into rules, or empty when nothing may run.
    std::optional<std::size_t> resolvedIndex;
    // This list and the next run parallel to rules and need one entry per rule. A disabled rule
    // can be in conflict: beside an enabled F1 rule, a disabled one gets true and the enabled one
    // false.
    std::vector<bool> conflicts;
    std::vector<bool> executable;
};

std::vector<PolicyCase> policyCases() {
    // Copied twice into the last row with one id, which keeps the copies from counting as rivals.
    Rule same = rule(true, f1);
    return {
        {"two enabled duplicates block each other",
         {rule(true, f1), rule(true, f1)},
         f1,
         {},
         {true, true},
         {false, false}},
        {"a disabled duplicate blocks nothing",
         {rule(true, f1), rule(false, f1)},
         f1,
         0,
         {false, true},
         {true, false}},
        {"the enabled rule wins wherever it stands",
         {rule(false, f1), rule(true, f1)},
         f1,
         1,
         {true, false},
         {false, true}},
        {"a disabled rule is never returned", {rule(false, f1)}, f1, {}, {false}, {false}},
        {"modifiers must match exactly", {rule(true, f1)}, commandF1, {}, {false}, {true}},
        {"a rule without trigger never runs",
         {rule(true, std::nullopt), rule(true, f1)},
         f1,
         1,
         {false, false},
         {false, true}},
        {"shortcut sending its own trigger",
         {rule(true, f1, Action::shortcut, f1)},
         f1,
         {},
         {false},
         {false}},
        {"shortcut sending the trigger with other modifiers",
         {rule(true, f1, Action::shortcut, commandF1)},
         f1,
         0,
         {false},
         {true}},
        {"shortcut sending a media key",
         {rule(true, f1, Action::shortcut, playPauseKey)},
         f1,
         {},
         {false},
         {false}},
        {"shortcut without output", {rule(true, f1, Action::shortcut)}, f1, {}, {false}, {false}},
        {"other actions ignore a leftover output",
         {rule(true, f1, Action::paste, playPauseKey)},
         f1,
         0,
         {false},
         {true}},
        {"the same rule twice is no conflict", {same, same}, f1, 0, {false, false}, {true, true}},
    };
}

TEST(RulePolicy, cases) {
    for (const PolicyCase& c : policyCases()) {
        SCOPED_TRACE(c.name);
        // The result is compared by address, so resolved has to point into c.rules; an equal copy
        // would fail.
        const Rule* found = RulePolicy::resolved(c.pressed, c.rules);
        if (c.resolvedIndex)
            EXPECT_EQ(found, &c.rules[*c.resolvedIndex]);
        else
            EXPECT_EQ(found, nullptr);
        for (std::size_t i = 0; i < c.rules.size(); ++i) {
            EXPECT_EQ(RulePolicy::conflicts(c.rules[i], c.rules), c.conflicts[i]) << "rule " << i;
            EXPECT_EQ(RulePolicy::executable(c.rules[i], c.rules), c.executable[i]) << "rule " << i;
        }
    }
}

TEST(RulePolicy, emptyListResolvesNothingAndLeavesExecutableToTheRuleItself) {
    EXPECT_EQ(RulePolicy::resolved(f1, {}), nullptr);
    // With no list there is no rival, so the rule's own state decides.
    EXPECT_TRUE(RulePolicy::executable(rule(true, f1), {}));
    EXPECT_FALSE(RulePolicy::executable(rule(false, f1), {}));
}

}  // namespace
