#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Rule.h"
#include "Trigger.h"

namespace corvantis {

// The answer of RulePolicy::resolved for every trigger of a rule list, worked out once when the list
// is assigned, so that routing a key costs one or two hash lookups however many rules there are.
// Each application that a rule names has a slot of its own, 1 and up, with the triggers rules for it
// claim there; slot 0 is every other application, and a focus that is not known.
class RuleIndex {
  public:
    // Indexes `rules`, which must stay in place (and unchanged) until the next rebuild.
    void rebuild(std::span<const Rule> rules);
    // Exactly RulePolicy::resolved(trigger, rules, the application of `slot`): the same rule, or
    // null. A slot the index does not have counts as 0.
    const Rule* resolved(const Trigger& trigger, std::uint32_t slot = 0) const;
    // The slot of the first of `ids` (ApplicationId) that an enabled rule names, or 0. Allocates.
    std::uint32_t slotOf(std::span<const std::string> ids) const;
    std::size_t slotCount() const { return applicationWinners_.size(); }

  private:
    static constexpr std::size_t blocked = SIZE_MAX;

    std::span<const Rule> rules_;
    std::unordered_map<Trigger, std::size_t> winners_;
    // Per slot (index slot - 1): the rule that runs for each claimed trigger, or `blocked`.
    std::vector<std::unordered_map<Trigger, std::size_t>> applicationWinners_;
    std::unordered_map<std::string, std::uint32_t> slots_;
};

}  // namespace corvantis
