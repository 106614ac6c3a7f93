// The engine asks RulePolicy::resolved on every key event, so its cost per profile size matters.
#include <benchmark/benchmark.h>

#include <vector>

#include "RulePolicy.h"

namespace {

using corvantis::Rule;
using corvantis::Trigger;

// Enabled rules with distinct triggers; the one asked for is the last, so the whole list is scanned.
std::vector<Rule> distinctRules(std::size_t count) {
    std::vector<Rule> rules(count);
    for (std::size_t i = 0; i < count; ++i) {
        rules[i].enabled = true;
        rules[i].action = corvantis::Action::paste;
        rules[i].trigger = Trigger(Trigger::Kind::key, static_cast<std::int64_t>(i % 128),
                                   (i / 128) * corvantis::Modifiers::shift);
    }
    return rules;
}

void resolvedLastOfN(benchmark::State& state) {
    const auto rules = distinctRules(static_cast<std::size_t>(state.range(0)));
    const Trigger pressed = *rules.back().trigger;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvantis::RulePolicy::resolved(pressed, rules));
}
BENCHMARK(resolvedLastOfN)->Arg(1)->Arg(50)->Arg(500);

}  // namespace
