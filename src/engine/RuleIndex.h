#pragma once

#include <cstddef>
#include <span>
#include <unordered_map>

#include "Rule.h"
#include "Trigger.h"

namespace corvantis {

// The answer of RulePolicy::resolved for every trigger of a rule list, worked out once when the list
// is assigned, so that routing a key costs one hash lookup however many rules there are.
class RuleIndex {
  public:
    // Indexes `rules`, which must stay in place (and unchanged) until the next rebuild.
    void rebuild(std::span<const Rule> rules);
    // Exactly RulePolicy::resolved(trigger, rules): the same rule, or null.
    const Rule* resolved(const Trigger& trigger) const;

  private:
    std::span<const Rule> rules_;
    std::unordered_map<Trigger, std::size_t> winners_;
};

}  // namespace corvantis
