// What one change costs the main thread (the store's edit and hand-over to the writer), against what
// the write itself costs on the worker, for configurations from one rule up to the largest valid one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "ConfigFile.h"
#include "FakeFilePanels.h"
#include "Store.h"

namespace corvantis {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
}

Configuration withRules(std::size_t total) {
    Configuration config;
    config.profiles.clear();
    while (total > 0 || config.profiles.empty()) {
        Profile profile("Profile " + std::to_string(config.profiles.size()));
        const auto count = std::min(total, Configuration::maxRulesPerProfile);
        for (std::size_t i = 0; i < count; ++i) {
            Rule rule;
            rule.name = "Rule " + std::to_string(i);
            rule.action = Action::shortcut;
            rule.trigger = Trigger(Trigger::Kind::key, 122, 0x100000);
            rule.output = Trigger(Trigger::Kind::key, 8, 0x100000);
            profile.rules.push_back(rule);
        }
        total -= count;
        config.profiles.push_back(std::move(profile));
    }
    config.selectedProfile = config.profiles[0].id;
    return config;
}

// One rename of a rule through the store: what the window waits for. The slowest one is reported too.
void storeChangeOnTheMainThread(benchmark::State& state) {
    ensureApplication();
    QTemporaryDir dir;
    const auto file = std::filesystem::path(dir.filePath("profiles.json").toStdString());
    ConfigFile::write(withRules(static_cast<std::size_t>(state.range(0))), file);
    FakeFilePanels panels;
    Store store(panels, file);
    store.flush();
    double worst = 0;
    int round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.modify([&](Configuration& c) { c.profiles[0].name = "Renamed " + std::to_string(++round); });
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
    }
    store.flush();
    state.counters["worst_ms"] = worst;
}

// The write the worker does for each change that reaches the disk.
void writeOnTheWorker(benchmark::State& state) {
    QTemporaryDir dir;
    const auto file = std::filesystem::path(dir.filePath("profiles.json").toStdString());
    const Configuration config = withRules(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        ConfigFile::write(config, file);
}

BENCHMARK(storeChangeOnTheMainThread)->Arg(1)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(writeOnTheWorker)->Arg(1)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvantis
