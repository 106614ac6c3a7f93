// Every change in the window is saved at once, and start-up reads the file, so a write+read round of
// a typical and of the largest valid configuration bounds what the user waits for.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ConfigFile.h"
#include "LargeConfiguration.h"
#include "Uuid.h"

namespace {

namespace fs = std::filesystem;
using corvantis::Configuration;
using corvantis::bench::configurationOf;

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
