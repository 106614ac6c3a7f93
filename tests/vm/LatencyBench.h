#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvantis::vmtest {

class PhysicalKeyboard;
class ServiceGuest;

// Measures remappers from outside: a keyboard made with uinput types, and each remapper's output node
// says when the key came out (kernel timestamps, CLOCK_MONOTONIC). Corvantis is the shipped pair: the
// input service as its own user and the program with its window on a virtual display, idle, busy
// (the live monitor on and the window resized all along) or stopped. The remappers take turns in
// interleaved blocks, each block fresh processes, so a slow phase of the emulator hits them all alike.
// Then each takes bursts at 40,000 and 100,000 events a second, beside a plain reader of the keyboard.
// Prints figures only; it fails when a measurement could not run at all.
class LatencyBench {
  public:
    enum class Window { none, idle, busy, stopped };
    struct Remapper {
        std::string label;
        // Each entry is one process; consecutive entries are piped stdout → stdin. Empty for Corvantis.
        std::vector<std::vector<std::string>> pipeline;
        // The name of the device the remapper writes to.
        std::string outputName;
        // Corvantis: what its program's window does meanwhile.
        Window window = Window::none;
    };

    LatencyBench(std::string self, ServiceGuest& service, std::vector<std::string> arguments);
    // True when every remapper could be measured.
    bool run();

  private:
    struct Figures {
        std::vector<std::int64_t> samples;
        std::int64_t cpuTicks = 0;
        int expected = 0;
    };
    struct Running {
        std::vector<pid_t> pids;
        // Not counted: what the bench adds to load the window.
        std::vector<pid_t> helpers;
    };

    std::vector<Remapper> remappers() const;
    bool startDesktop();
    Running start(const Remapper& remapper, PhysicalKeyboard& keyboard);
    void stop(Running& running);
    bool loadWindow(const Remapper& remapper, Running& running);
    bool measureBlock(const Remapper& remapper, PhysicalKeyboard& keyboard, Figures& into);
    void throughput(const std::vector<Remapper>& list, PhysicalKeyboard& keyboard, int rate);
    void print(const std::vector<Remapper>& remappers, const std::vector<Figures>& figures) const;

    std::string self_;
    ServiceGuest& service_;
    std::string keyd_;
    int blocks_ = 8;
    int pressesPerBlock_ = 260;
    int burstEvents_ = 20000;
    std::string program_;
    std::string home_;
};

}  // namespace corvantis::vmtest
