#pragma once

#include <cstdint>
#include <vector>

#include "Rule.h"
#include "RuleIndex.h"

namespace corvantis {

// One profile's rule list together with its index. Built once per change of the rules and never
// modified afterwards, so the reader thread may route with it while the main thread builds the next.
class RuleSet {
  public:
    // `generation` tells this list from the ones before it where the list crosses to another process.
    explicit RuleSet(std::vector<Rule> rules, std::uint64_t generation = 0);

    RuleSet(const RuleSet&) = delete;
    RuleSet& operator=(const RuleSet&) = delete;

    const std::vector<Rule>& rules() const { return rules_; }
    std::uint64_t generation() const { return generation_; }
    // RulePolicy::resolved over these rules.
    const Rule* resolved(const Trigger& trigger) const { return index_.resolved(trigger); }

  private:
    std::vector<Rule> rules_;
    std::uint64_t generation_ = 0;
    RuleIndex index_;
};

}  // namespace corvantis
