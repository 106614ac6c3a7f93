#include "RuleIndex.h"

#include <algorithm>
#include <optional>

#include "ApplicationId.h"

namespace corvantis {
namespace {

// What the policy needs to know about one trigger in one place: which enabled rules claim it.
struct Claim {
    Uuid firstId;
    bool contested = false;
};
using Claims = std::unordered_map<Trigger, Claim>;

void claim(Claims& claims, const Rule& rule) {
    auto [it, inserted] = claims.try_emplace(*rule.trigger, Claim{rule.id});
    if (!inserted && it->second.firstId != rule.id)
        it->second.contested = true;
}

// The part of RulePolicy::executable that looks at the rule alone.
bool sendsAcceptableOutput(const Rule& rule) {
    if (rule.action != Action::shortcut)
        return true;
    return rule.output && rule.output->kind == Trigger::Kind::key && *rule.output != *rule.trigger;
}

bool claims(const Rule& rule) {
    return rule.enabled && rule.trigger;
}

// A rule naming an application twice claims it once.
std::vector<std::string> distinctApplications(const Rule& rule) {
    std::vector<std::string> ids;
    for (const std::string& id : rule.applications) {
        std::string normal = ApplicationId::normalized(id);
        if (std::ranges::find(ids, normal) == ids.end())
            ids.push_back(std::move(normal));
    }
    return ids;
}

}  // namespace

// A rule runs for its trigger where it applies, is enabled, no enabled rule of another id and of its
// rank (for every application, or for that application) claims the same trigger, no rule for that
// application claims it before a rule for every application, and its output is acceptable; among those
// the first in list order wins.
void RuleIndex::rebuild(std::span<const Rule> rules) {
    rules_ = rules;
    winners_.clear();
    applicationWinners_.clear();
    slots_.clear();

    Claims everywhere;
    std::vector<Claims> inApplication;
    std::vector<std::vector<std::uint32_t>> slotsOfRule(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        if (!claims(rule))
            continue;
        if (rule.forEveryApplication()) {
            claim(everywhere, rule);
            continue;
        }
        for (std::string& id : distinctApplications(rule)) {
            auto [it, added] =
                slots_.try_emplace(std::move(id), static_cast<std::uint32_t>(slots_.size() + 1));
            if (added)
                inApplication.emplace_back();
            slotsOfRule[i].push_back(it->second);
            claim(inApplication[it->second - 1], rule);
        }
    }

    winners_.reserve(everywhere.size());
    applicationWinners_.resize(inApplication.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        if (!claims(rule))
            continue;
        if (rule.forEveryApplication()) {
            if (!everywhere.at(*rule.trigger).contested && sendsAcceptableOutput(rule))
                winners_.try_emplace(*rule.trigger, i);
            continue;
        }
        // Claimed there, the trigger is this rank's even when no rule of it can run.
        for (std::uint32_t slot : slotsOfRule[i]) {
            const bool runs =
                !inApplication[slot - 1].at(*rule.trigger).contested && sendsAcceptableOutput(rule);
            auto [it, added] = applicationWinners_[slot - 1].try_emplace(*rule.trigger, blocked);
            if (it->second == blocked && runs)
                it->second = i;
        }
    }
}

const Rule* RuleIndex::resolved(const Trigger& trigger, std::uint32_t slot) const {
    if (slot != 0 && slot <= applicationWinners_.size()) {
        const auto& claimed = applicationWinners_[slot - 1];
        if (auto it = claimed.find(trigger); it != claimed.end())
            return it->second == blocked ? nullptr : &rules_[it->second];
    }
    if (winners_.empty())
        return nullptr;
    auto it = winners_.find(trigger);
    return it == winners_.end() ? nullptr : &rules_[it->second];
}

std::uint32_t RuleIndex::slotOf(std::span<const std::string> ids) const {
    if (slots_.empty())
        return 0;
    for (const std::string& id : ids) {
        if (auto it = slots_.find(ApplicationId::normalized(id)); it != slots_.end())
            return it->second;
    }
    return 0;
}

}  // namespace corvantis
