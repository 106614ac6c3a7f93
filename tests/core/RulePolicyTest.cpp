/*
 * Checks which rule a key press runs, which rules block each other and which can run at all. Of
 * its two tables, the first leaves the focused application out and the second varies it. For each
 * row resolved is asked per press or application, then conflicts and executable per rule, with the
 * row's whole list as context. Rules are told apart by identity, so two built separately with
 * equal contents are rivals, while two copies of one are not.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RulePolicy.h"

namespace {

using corvantis::Action;
using corvantis::Rule;
using corvantis::Trigger;
using Kind = corvantis::Trigger::Kind;
namespace RulePolicy = corvantis::RulePolicy;

// The first two share a key code and differ only in modifiers, which is what the exact-match cases
// rest on.
const Trigger f1{Kind::key, 122, 0};
const Trigger commandF1{Kind::key, 122, 0x100000};
const Trigger playPauseKey{Kind::media, 16, 0};

Rule rule(bool enabled, std::optional<Trigger> trigger, Action action = Action::paste,
          std::optional<Trigger> output = std::nullopt) {
    Rule r;
    r.enabled = enabled;
    r.trigger = trigger;
    r.action = action;
    r.output = output;
    return r;
}

// The two bool lists run parallel to rules, one entry per rule. An empty resolvedIndex means the
// press runs nothing.
struct PolicyCase {
    const char* name;
    std::vector<Rule> rules;
    Trigger pressed;
    std::optional<std::size_t> resolvedIndex;
    std::vector<bool> conflicts;
    std::vector<bool> executable;
};

// A conflict is reported against enabled rivals only. With an enabled and a disabled rule on F1,
// the disabled one is in conflict, since switching it on would block both, while the enabled one
// is free and runs.
std::vector<PolicyCase> policyCases() {
    // Copied, not built twice: both elements carry one id, so neither counts as the other's rival
    // and the first is returned.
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
        const Rule* found = RulePolicy::resolved(c.pressed, c.rules);
        // Addresses are compared, since resolved returns a pointer into the list it was given;
        // comparing values could not tell equal rules apart.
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

Rule scoped(bool enabled, std::vector<std::string> applications, Action action = Action::copy) {
    Rule r = rule(enabled, f1, action);
    r.applications = std::move(applications);
    return r;
}

struct ScopeCase {
    const char* name;
    std::vector<Rule> rules;
    // The focused application ("" = not known) and the index of the rule F1 runs there.
    std::vector<std::pair<const char*, std::optional<std::size_t>>> resolvedIn;
    std::vector<bool> conflicts;
    // True when at least one application is left to the rule. A rule naming editor and game beside
    // a rival for editor conflicts but still runs in game; the rival, with only editor, cannot run
    // anywhere.
    std::vector<bool> executable;
};

// Enabled rules that name the focused application are looked at first, ignoring case. One of them
// decides the press alone, two block it, and rules for every application get their turn only when
// none names it. So a shortcut without output for editor leaves F1 with nothing to run there,
// although a general rule exists. An unknown focus leaves only the general rules.
std::vector<ScopeCase> scopeCases() {
    return {
        {"a rule for an application comes first there, and only there",
         {rule(true, f1), scoped(true, {"org.gnome.TextEditor"})},
         {{"", 0}, {"org.gnome.TextEditor", 1}, {"ORG.GNOME.texteditor", 1}, {"game", 0}},
         {false, false},
         {true, true}},
        {"two rules for one application block each other there; the one for every application stays out",
         {rule(true, f1), scoped(true, {"editor"}), scoped(true, {"editor", "game"})},
         {{"", 0}, {"editor", {}}, {"game", 2}, {"other", 0}},
         {false, true, true},
         {true, false, true}},
        {"rules for different applications never meet; unknown focus runs neither",
         {scoped(true, {"editor"}), scoped(true, {"game"})},
         {{"", {}}, {"editor", 0}, {"game", 1}, {"other", {}}},
         {false, false},
         {true, true}},
        {"a disabled rule for an application changes nothing",
         {rule(true, f1), scoped(false, {"editor"}), scoped(true, {"editor"})},
         {{"editor", 2}, {"", 0}},
         {false, true, false},
         {true, false, true}},
        {"a rule for an application claims its key there even when it cannot run",
         {rule(true, f1), scoped(true, {"editor"}, Action::shortcut)},
         {{"editor", {}}, {"", 0}},
         {false, false},
         {true, false}},
        {"two rules for every application stay blocked everywhere, but not against a rule for one",
         {rule(true, f1), rule(true, f1), scoped(true, {"editor"})},
         {{"", {}}, {"game", {}}, {"editor", 2}},
         {true, true, false},
         {false, false, true}},
        {"one rule naming an application twice does not block itself",
         {scoped(true, {"editor", "Editor"})},
         {{"editor", 0}},
         {false},
         {true}},
    };
}

TEST(RulePolicy, scopes) {
    for (const ScopeCase& c : scopeCases()) {
        SCOPED_TRACE(c.name);
        for (const auto& [application, index] : c.resolvedIn) {
            const Rule* found = RulePolicy::resolved(f1, c.rules, application);
            EXPECT_EQ(found, index ? &c.rules[*index] : nullptr) << "in '" << application << "'";
        }
        for (std::size_t i = 0; i < c.rules.size(); ++i) {
            EXPECT_EQ(RulePolicy::conflicts(c.rules[i], c.rules), c.conflicts[i]) << "rule " << i;
            EXPECT_EQ(RulePolicy::executable(c.rules[i], c.rules), c.executable[i]) << "rule " << i;
        }
    }
}

TEST(RulePolicy, theWindowLearnsWhereARuleIsBlockedAndWhichRulesComeFirst) {
    const std::vector<Rule> rules{rule(true, f1), scoped(true, {"editor", "game", "mail"}),
                                  scoped(true, {"Game"}), scoped(true, {"mail"}), scoped(false, {"viewer"})};
    // No other rule names editor; game meets Game in rules[2] and mail meets rules[3]. The names
    // come back as the asked rule spells them, hence Game in the next check.
    EXPECT_EQ(RulePolicy::conflictingApplications(rules[1], rules),
              (std::vector<std::string>{"game", "mail"}));
    EXPECT_EQ(RulePolicy::conflictingApplications(rules[2], rules), (std::vector<std::string>{"Game"}));
    EXPECT_TRUE(RulePolicy::conflictingApplications(rules[0], rules).empty());
    // Enabled rules for single applications, in list order; rules[4] is left out because it is
    // disabled.
    EXPECT_EQ(RulePolicy::preferredIn(rules[0], rules),
              (std::vector<const Rule*>{&rules[1], &rules[2], &rules[3]}));
    EXPECT_TRUE(RulePolicy::preferredIn(rules[1], rules).empty());
}

TEST(RulePolicy, emptyListResolvesNothingAndLeavesExecutableToTheRuleItself) {
    EXPECT_EQ(RulePolicy::resolved(f1, {}), nullptr);
    // The list need not contain the rule: with no rivals, its own state decides.
    EXPECT_TRUE(RulePolicy::executable(rule(true, f1), {}));
    EXPECT_FALSE(RulePolicy::executable(rule(false, f1), {}));
}

}  // namespace
