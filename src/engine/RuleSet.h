#pragma once

#include <cstdint>
#include <span>
#include <string>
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
    // Different for each rule set of the process (in its low 16 bits, for 65,536 sets in a row).
    std::uint64_t serial() const { return serial_; }
    // RulePolicy::resolved over these rules, in the application of `slot` (RuleIndex).
    const Rule* resolved(const Trigger& trigger, std::uint32_t slot = 0) const {
        return index_.resolved(trigger, slot);
    }
    // The slot of the focused application that goes by `ids`. Main thread: allocates.
    std::uint32_t slotOf(std::span<const std::string> ids) const { return index_.slotOf(ids); }

  private:
    std::vector<Rule> rules_;
    std::uint64_t generation_ = 0;
    RuleIndex index_;
    std::uint64_t serial_;
};

}  // namespace corvantis
