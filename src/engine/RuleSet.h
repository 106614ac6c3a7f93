#pragma once

#include <vector>

#include "Rule.h"
#include "RuleIndex.h"

namespace corvantis {

// One profile's rule list together with its index. Built once per change of the rules and never
// modified afterwards, so the reader thread may route with it while the main thread builds the next.
class RuleSet {
  public:
    explicit RuleSet(std::vector<Rule> rules);

    RuleSet(const RuleSet&) = delete;
    RuleSet& operator=(const RuleSet&) = delete;

    const std::vector<Rule>& rules() const { return rules_; }
    // RulePolicy::resolved over these rules.
    const Rule* resolved(const Trigger& trigger) const { return index_.resolved(trigger); }

  private:
    std::vector<Rule> rules_;
    RuleIndex index_;
};

}  // namespace corvantis
