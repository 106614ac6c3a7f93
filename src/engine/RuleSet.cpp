#include "RuleSet.h"

#include <utility>

namespace corvantis {

// The index points into rules_, which never moves again after this.
RuleSet::RuleSet(std::vector<Rule> rules, std::uint64_t generation)
    : rules_(std::move(rules)), generation_(generation) {
    index_.rebuild(rules_);
}

}  // namespace corvantis
