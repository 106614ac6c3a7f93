#include "RuleSet.h"

#include <utility>

namespace corvantis {

// The index points into rules_, which never moves again after this.
RuleSet::RuleSet(std::vector<Rule> rules) : rules_(std::move(rules)) {
    index_.rebuild(rules_);
}

}  // namespace corvantis
