// The engine's rule index must answer exactly what the policy's list scan answers, on any list.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RuleIndex.h"
#include "RulePolicy.h"

namespace corvantis {
namespace {

// Few distinct triggers, ids and outputs, so duplicates, shared ids and self-sending shortcuts are common.
class RandomRules {
  public:
    // A fixed seed repeats the same draws on each run. The ids themselves are random, but only
    // which rules share one matters.
    explicit RandomRules(unsigned seed) : random_(seed) {
        for (int i = 0; i < 4; ++i)
            ids_.push_back(Uuid::random());
    }

    Trigger trigger() {
        // Code 122 appears as key and as media key, and with and without a modifier; 61 appears
        // under two kinds. An index that ignored kind or modifiers would mix these up.
        static const std::vector<Trigger> pool{
            {Trigger::Kind::key, 122, 0},     {Trigger::Kind::key, 122, 0x100000},
            {Trigger::Kind::key, 0, 0},       {Trigger::Kind::media, 0, 0},
            {Trigger::Kind::media, 122, 0},   {Trigger::Kind::rightOption, 61, 0},
            {Trigger::Kind::modifier, 61, 0}, {Trigger::Kind::modifier, 54, 0},
        };
        return pool[pick(pool.size())];
    }

    Rule rule() {
        Rule rule;
        rule.id = ids_[pick(ids_.size())];
        rule.enabled = pick(4) != 0;
        if (pick(8) != 0)
            rule.trigger = trigger();
        rule.action = pick(3) == 0 ? Action(Action::shortcut) : Action::allCases()[pick(Action::caseCount)];
        if (pick(2) == 0)
            rule.output = trigger();
        // Half the rules for every application, the rest for one or two of a few, in either case.
        static const std::vector<std::string> applications{"editor", "Editor", "game", "mail"};
        for (std::size_t n = pick(4) == 0 ? 2 : pick(2); n > 0; --n)
            rule.applications.push_back(applications[pick(applications.size())]);
        return rule;
    }

    std::vector<Rule> rules() {
        // The length runs from 0 to 11, so empty lists are tried too.
        std::vector<Rule> list(pick(12));
        for (Rule& rule : list)
            rule = this->rule();
        return list;
    }

  private:
    // The distribution includes its upper bound, hence n - 1. With n equal to 0 that would wrap
    // around, so callers must pass at least 1.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::mt19937 random_;
    std::vector<Uuid> ids_;
};

TEST(RuleIndexTest, AgreesWithThePolicyOnRandomRuleLists) {
    RandomRules random(20261215);
    RuleIndex index;
    int matched = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::vector<Rule> rules = random.rules();
        index.rebuild(rules);
        for (int probe = 0; probe < 8; ++probe) {
            const Trigger trigger = random.trigger();
            for (const std::string application : {"", "editor", "GAME", "mail", "other"}) {
                const Rule* expected = RulePolicy::resolved(trigger, rules, application);
                const std::uint32_t slot = index.slotOf(std::vector<std::string>{"unknown", application});
                ASSERT_EQ(index.resolved(trigger, slot), expected)
                    << "round " << round << " in " << application;
                matched += expected != nullptr;
            }
        }
    }
    // The lists must exercise both answers, or the comparison proves little.
    EXPECT_GT(matched, 5000);
}

TEST(RuleIndexTest, RebuildForgetsTheOldList) {
    RuleIndex index;
    Rule rule;
    rule.enabled = true;
    rule.trigger = Trigger(Trigger::Kind::key, 122, 0);
    const std::vector<Rule> first{rule};
    index.rebuild(first);
    ASSERT_EQ(index.resolved(*rule.trigger), &first[0]);
    // Asking for the old trigger afterwards must give null, not a pointer into the former list.
    index.rebuild({});
    EXPECT_EQ(index.resolved(*rule.trigger), nullptr);
}

}  // namespace
}  // namespace corvantis
