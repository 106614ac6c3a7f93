#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvantis::vmtest {

// Measures remappers from outside: a keyboard made with uinput types, and each remapper's output node
// says when the key came out (kernel timestamps, CLOCK_MONOTONIC). The remappers take turns in
// interleaved blocks, each block a fresh process, so a slow phase of the emulator hits them all alike.
// Prints figures only; it fails when a measurement could not run at all.
class LatencyBench {
  public:
    struct Remapper {
        std::string label;
        // Each entry is one process; consecutive entries are piped stdout → stdin.
        std::vector<std::vector<std::string>> pipeline;
        // The name of the device the remapper writes to.
        std::string outputName;
        // Stalls Corvantis's main thread for 2 s at the start of each block.
        bool stallMainThread = false;
    };

    LatencyBench(std::string self, std::vector<std::string> arguments);
    // True when every remapper could be measured.
    bool run();

  private:
    struct Figures {
        std::vector<std::int64_t> samples;
        std::int64_t cpuTicks = 0;
        int expected = 0;
    };

    std::vector<Remapper> remappers() const;
    bool measureBlock(const Remapper& remapper, class PhysicalKeyboard& keyboard, Figures& into);
    void print(const std::vector<Remapper>& remappers, const std::vector<Figures>& figures) const;

    std::string self_;
    std::string keyd_;
    int blocks_ = 8;
    int pressesPerBlock_ = 260;
};

}  // namespace corvantis::vmtest
