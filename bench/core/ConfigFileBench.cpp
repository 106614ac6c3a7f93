// Every change in the window is saved at once, and start-up reads the file, so a write+read round of
// a typical and of the largest valid configuration bounds what the user waits for.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ConfigFile.h"
#include "Uuid.h"

namespace {

namespace fs = std::filesystem;
using corvantis::Configuration;
using corvantis::Profile;
using corvantis::Rule;
using corvantis::Trigger;

// Rule r gets key code r % 128, so in a profile of 500 rules the rule at index 128 has code 0
// again, and triggers repeat. The rules at even indexes are enabled. The arguments {100, 500} give
// 50,000 rules.
Configuration configurationOf(std::size_t profileCount, std::size_t rulesPerProfile) {
    Configuration config;
    // Whatever a default Configuration holds is dropped, so the file has exactly the profiles
    // asked for.
    config.profiles.clear();
    for (std::size_t p = 0; p < profileCount; ++p) {
        Profile profile("Profile " + std::to_string(p + 1));
        for (std::size_t r = 0; r < rulesPerProfile; ++r) {
            Rule rule;
            rule.name = "Rule " + std::to_string(r + 1) + " → 한/영";
            rule.enabled = r % 2 == 0;
            rule.action = corvantis::Action::shortcut;
            rule.trigger = Trigger(Trigger::Kind::key, static_cast<std::int64_t>(r % 128), 0x100000);
            rule.output = Trigger(Trigger::Kind::key, 8, 0x120000);
            profile.rules.push_back(rule);
        }
        config.profiles.push_back(profile);
    }
    // front() needs at least one profile, so profileCount must not be 0.
    config.selectedProfile = config.profiles.front().id;
    return config;
}

void writeThenRead(benchmark::State& state) {
    const Configuration config =
        configurationOf(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    // The random name keeps two runs at the same time out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() / ("corvantis-bench-" + corvantis::Uuid::random().toString());
    fs::create_directory(dir);
    const fs::path file = dir / "profiles.json";
    for (auto _ : state) {
        corvantis::ConfigFile::write(config, file);
        benchmark::DoNotOptimize(corvantis::ConfigFile::read(file));
    }
    // Reads the size of the file the last round left, so it has to come before remove_all.
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove_all(dir);
}
BENCHMARK(writeThenRead)->Args({3, 20})->Args({100, 500})->Unit(benchmark::kMillisecond);

}  // namespace
