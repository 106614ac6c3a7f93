#include "RuleSet.h"

#include <atomic>
#include <utility>

namespace corvantis {
namespace {

std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> serials{0};
    return ++serials;
}

}  // namespace

// The index points into rules_, which never moves again after this.
RuleSet::RuleSet(std::vector<Rule> rules, std::uint64_t generation)
    : rules_(std::move(rules)), generation_(generation), serial_(nextSerial()) {
    index_.rebuild(rules_);
}

}  // namespace corvantis
