#pragma once

#include <cstdint>

namespace corvantis {

// The focused application as the router sees it: the slot of the rule set's application that has the
// focus (RuleIndex), published by the main thread at each focus change as one 64-bit word, so that the
// reader compares one number per event and never looks a name up.
struct RouterFocus {
    // Counts the main thread's focus changes; names, in monitor lines, the focus a key was routed in.
    std::uint32_t change = 0;
    // 0: an application no rule names, or a focus the desktop does not tell.
    std::uint16_t slot = 0;
    // RuleSet::serial() of the rules the slot counts in (their low 16 bits): a slot of other rules is
    // not used.
    std::uint16_t ruleSet = 0;

    constexpr std::uint64_t word() const {
        return std::uint64_t{change} << 32 | std::uint64_t{slot} << 16 | ruleSet;
    }
    static constexpr RouterFocus fromWord(std::uint64_t word) {
        return RouterFocus{static_cast<std::uint32_t>(word >> 32), static_cast<std::uint16_t>(word >> 16),
                           static_cast<std::uint16_t>(word)};
    }

    friend constexpr bool operator==(const RouterFocus&, const RouterFocus&) = default;
};

}  // namespace corvantis
