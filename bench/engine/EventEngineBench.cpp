// What `receive` costs per keystroke, with 1, 50 and 500 rules in the profile. "per_event" is the CPU
// time of one event; "allocs" the heap allocations per event on the measured path.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "EffectQueue.h"
#include "EventEngine.h"
#include "KeyEvents.h"
#include "KeyRouter.h"
#include "KeyVocabulary.h"

namespace {

// Atomic because library threads may allocate too; relaxed order is enough, since only the total
// is read. Its constant initial value is in place before any dynamic initialiser allocates.
std::atomic<long> allocations{0};

}  // namespace

// Replaces the global operator new for the whole program, so allocations inside the engine, the
// standard library and the benchmark library all count. The default array and nothrow forms
// forward here as well; over-aligned allocations use another overload and are not counted.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, while operator new must
    // return a non-null pointer even for size zero.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// Has to pair with the malloc above: the default operator delete need not match a replaced
// operator new.
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form, which compilers may call when the size is known; it must free in the same way.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace corvantis {
namespace {

// Accepts the installation and drops the handler, so events reach the engine only when a benchmark
// calls `receive` itself.
class NullTap final : public EventTap {
  public:
    bool install(Handler, Settled) override { return true; }
    void enable() override {}
    void remove() override {}
};

class NullMonitor final : public LocalEventMonitor {
  public:
    void install(Handler) override {}
    void remove() override {}
};

class Granted final : public Permissions {
  public:
    bool accessibility() const override { return true; }
    bool inputMonitoring() const override { return true; }
    bool screenRecording() const override { return true; }
    bool secureInput() const override { return false; }
    void requestAccessibility() override {}
    void requestInputMonitoring() override {}
    void requestScreenRecording() override {}
};

using KeyEvents::flagsChanged;
using KeyEvents::keyDown;
using KeyEvents::keyUp;

// `target` first, then distinct keys, media keys and taps up to `count` rules, all enabled.
std::vector<Rule> profile(std::size_t count, Trigger target) {
    std::vector<Rule> rules;
    // Adds a rule only while there is room, and skips a second copy of the target. The first call
    // passes the duplicate test because the list is still empty, which keeps the target at the
    // front. With a count of 0 nothing is added.
    auto add = [&](Trigger trigger) {
        if (rules.size() >= count || (!rules.empty() && trigger == target))
            return;
        Rule rule;
        rule.enabled = true;
        rule.trigger = trigger;
        // Cycles through the first twenty actions: rules 0, 20 and 40 share one. allCases() must
        // hold at least twenty entries.
        rule.action = Action::allCases()[rules.size() % 20];
        rules.push_back(rule);
    };
    add(target);
    // Each modifier set offers 98 key codes, so a count of 50 is filled within the first set and
    // the later calls to `add` return at once.
    for (std::uint64_t modifiers : {0x0ULL, 0x100000ULL, 0x40000ULL, 0x120000ULL, 0x180000ULL}) {
        for (std::int64_t code = 0; code < 100; ++code) {
            if (code != 5 && code != 53)
                add(Trigger(Trigger::Kind::key, code, modifiers));
        }
    }
    return rules;
}

// The engine as the application runs it: started, monitor off, a cheap owner behind onAction.
struct Bench {
    // The engine is built from these three, so they are declared before it: members are
    // constructed in this order and destroyed in reverse.
    NullTap tap;
    NullMonitor monitor;
    Granted permissions;
    EventEngine engine{tap, monitor, permissions};
    long routed = 0;

    Bench(std::size_t rules, Trigger target) {
        engine.setRules(profile(rules, target));
        // Captures this, so a Bench must stay where it was built; copying or moving it would leave
        // the callback counting in the old object.
        engine.onAction = [this](const Rule&) { ++routed; };
        engine.start();
    }
};

// Runs `feed` (which hands `eventsPerIteration` events to the engine) under the timer, and once more
// a fixed number of times outside it to count heap allocations exactly.
template <typename Feed>
void measure(benchmark::State& state, int eventsPerIteration, Feed feed) {
    // These rounds also run the rule and so show up in `routed`; the checks after `measure` add
    // the same 1000, and the two must change together.
    constexpr int kCountedRounds = 1000;
    const long before = allocations.load();
    for (int i = 0; i < kCountedRounds; ++i)
        feed();
    // Averaged over events, not rounds: with two events per round, one allocation per round gives
    // 1000 / 2000 = 0.5.
    state.counters["allocs"] =
        static_cast<double>(allocations.load() - before) / (kCountedRounds * eventsPerIteration);
    for (auto _ : state)
        feed();
    // The library multiplies the value by the iterations, divides by the time and inverts the
    // result. Two events in each of 1,000,000 iterations taking 0.1 s make 20,000,000 events per
    // second, shown as 50 ns.
    state.counters["per_event"] = benchmark::Counter(
        eventsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each round releases the key again, so every key-down is a fresh press and not a repeat of a held
// key.
void BM_MatchedKeyDownAndKeyUp(benchmark::State& state) {
    Bench bench(static_cast<std::size_t>(state.range(0)), Trigger(Trigger::Kind::key, KeyCode::f1, 0));
    const KeyboardEvent down = keyDown(KeyCode::f1);
    const KeyboardEvent up = keyUp(KeyCode::f1);
    measure(state, 2, [&] {
        benchmark::DoNotOptimize(bench.engine.receive(down));
        benchmark::DoNotOptimize(bench.engine.receive(up));
    });
    // One action per down and up pair: 5000 timed iterations must leave 6000 in `routed`. A rule
    // that silently stopped matching would otherwise just look fast.
    if (bench.routed != static_cast<long>(state.iterations()) + 1000)
        state.SkipWithError("the rule did not run on every press");
}

void BM_UnmatchedKeyDown(benchmark::State& state) {
    Bench bench(static_cast<std::size_t>(state.range(0)), Trigger(Trigger::Kind::key, KeyCode::f1, 0));
    const KeyboardEvent down = keyDown(KeyCode::g);
    measure(state, 1, [&] { benchmark::DoNotOptimize(bench.engine.receive(down)); });
}

// The key-up comes without a key-down before it, so no earlier press of that key was swallowed.
void BM_UnswallowedKeyUp(benchmark::State& state) {
    Bench bench(static_cast<std::size_t>(state.range(0)), Trigger(Trigger::Kind::key, KeyCode::f1, 0));
    const KeyboardEvent up = keyUp(KeyCode::g);
    measure(state, 1, [&] { benchmark::DoNotOptimize(bench.engine.receive(up)); });
}

void BM_RightOptionTapPair(benchmark::State& state) {
    Bench bench(static_cast<std::size_t>(state.range(0)),
                Trigger(Trigger::Kind::rightOption, KeyCode::rightOption, 0));
    // The press carries both the general option flag and the bit of the right-hand key; the
    // release below carries no flags.
    const KeyboardEvent press =
        flagsChanged(KeyCode::rightOption, Modifiers::option | DeviceBit::rightOption);
    const KeyboardEvent release = flagsChanged(KeyCode::rightOption, 0);
    measure(state, 2, [&] {
        benchmark::DoNotOptimize(bench.engine.receive(press));
        benchmark::DoNotOptimize(bench.engine.receive(release));
    });
    if (bench.routed != static_cast<long>(state.iterations()) + 1000)
        state.SkipWithError("the tap did not run on every release");
}

// The path of the tap's reader thread: the router alone, its effects queued for the main thread.
struct ReaderBench {
    KeyRouter router;
    EffectQueue effects;
    long routed = 0;

    ReaderBench(std::size_t rules, Trigger target) {
        auto snapshot = std::make_shared<RouterSnapshot>();
        // The snapshot is filled in completely before it is published, and is given away by the
        // move.
        snapshot->rules = std::make_shared<const RuleSet>(profile(rules, target));
        router.publish(std::move(snapshot));
    }
    void receive(const KeyboardEvent& event) {
        benchmark::DoNotOptimize(router.receive(event, effects));
        effects.commit();
    }
};

void BM_ReaderUnmatchedKeyDown(benchmark::State& state) {
    ReaderBench bench(static_cast<std::size_t>(state.range(0)), Trigger(Trigger::Kind::key, KeyCode::f1, 0));
    const KeyboardEvent down = keyDown(KeyCode::g);
    measure(state, 1, [&] { bench.receive(down); });
}

// Includes taking the queued action on the other side.
void BM_ReaderMatchedKeyDownAndKeyUp(benchmark::State& state) {
    ReaderBench bench(static_cast<std::size_t>(state.range(0)), Trigger(Trigger::Kind::key, KeyCode::f1, 0));
    const KeyboardEvent down = keyDown(KeyCode::f1);
    const KeyboardEvent up = keyUp(KeyCode::f1);
    measure(state, 2, [&] {
        bench.receive(down);
        bench.receive(up);
        // Counts every drained effect, whatever its kind, so the check below holds only if a down
        // and up pair queues exactly one.
        bench.effects.drain([&](const RouterEffect&) { ++bench.routed; });
    });
    if (bench.routed != static_cast<long>(state.iterations()) + 1000)
        state.SkipWithError("the rule did not run on every press");
}

// Half the rules for one of twenty applications each; the target key has a rule for every application and
// one for the focused application, which is the one that runs.
std::vector<Rule> scopedProfile(std::size_t count, Trigger target) {
    std::vector<Rule> rules = profile(count, target);
    // Starts at 1 to leave the target's rule at the front without applications; the copy made from
    // it below relies on that.
    for (std::size_t i = 1; i < rules.size(); i += 2)
        rules[i].applications = {"org.example.App" + std::to_string(i % 20)};
    // Needs at least one rule: with a count of 0 there is no front to copy.
    Rule focused = rules.front();
    // The copy would otherwise share its id with the rule it came from.
    focused.id = Uuid::random();
    focused.applications = {"org.example.Focused"};
    rules.push_back(focused);
    return rules;
}

void BM_ReaderMatchedInFocusedApplication(benchmark::State& state) {
    const Trigger target(Trigger::Kind::key, KeyCode::f1, 0);
    // Starts without rules; the scoped profile replaces them, and the reader's rule set is then
    // built from what this engine returns.
    Bench owner(0, target);
    owner.engine.setRules(scopedProfile(static_cast<std::size_t>(state.range(0)), target));
    owner.engine.setFocusedApplication({"window-class", "org.example.Focused"});
    ReaderBench bench(0, target);
    auto snapshot = std::make_shared<RouterSnapshot>();
    snapshot->rules = std::make_shared<const RuleSet>(owner.engine.rules());
    // The slot is looked up in the very rule set whose serial is stored beside it, so `rules` must
    // be set first. A slot taken from another set could not be paired with this serial.
    snapshot->focus = RouterFocus{
        1,
        static_cast<std::uint16_t>(snapshot->rules->slotOf(std::vector<std::string>{"org.example.Focused"})),
        static_cast<std::uint16_t>(snapshot->rules->serial())};
    bench.router.publish(std::move(snapshot));
    const KeyboardEvent down = keyDown(KeyCode::f1);
    const KeyboardEvent up = keyUp(KeyCode::f1);
    const Rule* ran = nullptr;
    measure(state, 2, [&] {
        bench.receive(down);
        bench.receive(up);
        bench.effects.drain([&](const RouterEffect& effect) { ran = effect.rule; });
    });
    // The rule for every application has the same trigger and action, so only its applications
    // tell it from the focused one. Null means that no effect was drained. Just the last effect is
    // checked, not each round.
    if (!ran || ran->applications != std::vector<std::string>{"org.example.Focused"})
        state.SkipWithError("the focused application's rule did not run");
}

// The main thread's part of a focus change: the ids matched against the rules' applications and the
// focus published, between two presses of a key whose rule depends on it.
void BM_FocusChangeThenKey(benchmark::State& state) {
    const Trigger target(Trigger::Kind::key, KeyCode::f1, 0);
    Bench bench(0, target);
    bench.engine.setRules(scopedProfile(static_cast<std::size_t>(state.range(0)), target));
    const std::vector<std::string> focused{"window-class", "org.example.Focused"};
    const std::vector<std::string> other{"window-class", "org.example.Other"};
    const KeyboardEvent down = keyDown(KeyCode::f1);
    const KeyboardEvent up = keyUp(KeyCode::f1);
    bool inFocused = false;
    // Passes 1 although two key events are sent, so "per_event" and "allocs" cover the whole
    // round: one focus change, one press and one release.
    measure(state, 1, [&] {
        // Flips before use, so every round brings a real change of focus, and the first one
        // focuses the application that has its own rule.
        inFocused = !inFocused;
        bench.engine.setFocusedApplication(inFocused ? focused : other);
        benchmark::DoNotOptimize(bench.engine.receive(down));
        benchmark::DoNotOptimize(bench.engine.receive(up));
    });
}

BENCHMARK(BM_ReaderUnmatchedKeyDown)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(BM_ReaderMatchedInFocusedApplication)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(BM_FocusChangeThenKey)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(BM_ReaderMatchedKeyDownAndKeyUp)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(BM_MatchedKeyDownAndKeyUp)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(BM_UnmatchedKeyDown)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(BM_UnswallowedKeyUp)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(BM_RightOptionTapPair)->Arg(1)->Arg(50)->Arg(500);

}  // namespace
}  // namespace corvantis
