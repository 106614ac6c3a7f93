#include "LatencyBench.h"

#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "KeyStream.h"
#include "PhysicalKeyboard.h"
#include "input/VirtualKeyboardIdentity.h"

extern char** environ;

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

const std::string physicalName = "corvantis bench keyboard";
constexpr auto startTimeout = 30s;
constexpr auto eventTimeout = 3s;

// Starts the processes of a pipeline, each one's output into the next one's input. The first reads
// `input`; the last writes to the console.
std::vector<pid_t> spawnPipeline(const std::vector<std::vector<std::string>>& pipeline, int input) {
    std::vector<pid_t> pids;
    int previous = input;
    for (std::size_t index = 0; index < pipeline.size(); ++index) {
        int link[2] = {-1, -1};
        const bool last = index + 1 == pipeline.size();
        if (!last && ::pipe2(link, O_CLOEXEC) != 0)
            break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (previous >= 0)
            posix_spawn_file_actions_adddup2(&actions, previous, STDIN_FILENO);
        if (!last)
            posix_spawn_file_actions_adddup2(&actions, link[1], STDOUT_FILENO);
        std::vector<std::string> arguments = pipeline[index];
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int status = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (previous >= 0 && previous != input)
            ::close(previous);
        if (!last)
            ::close(link[1]);
        if (status != 0) {
            std::printf("LATENCY cannot start %s\n", argv[0]);
            if (!last)
                ::close(link[0]);
            break;
        }
        pids.push_back(pid);
        previous = last ? -1 : link[0];
    }
    return pids;
}

// Ends the processes, by SIGTERM and, when one does not go within 5 s, SIGKILL.
void stop(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids)
        ::kill(pid, SIGTERM);
    for (pid_t pid : pids) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (::waitpid(pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
}

// User plus system time of a process, all its threads, in clock ticks (fields 14 and 15 of stat).
std::int64_t cpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    std::int64_t user = 0;
    std::int64_t system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoll(field);
        if (index == 15) {
            system = std::stoll(field);
            break;
        }
    }
    return user + system;
}

std::int64_t cpuTicks(const std::vector<pid_t>& pids) {
    std::int64_t total = 0;
    for (pid_t pid : pids)
        total += cpuTicks(pid);
    return total;
}

// Types Z until it comes out of `output`: the remapper has grabbed the keyboard and is routing.
bool waitUntilRouting(PhysicalKeyboard& keyboard, KeyStream& output) {
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        keyboard.tap(KEY_Z);
        const auto got = output.collect(2, 500ms, 0ms);
        if (std::any_of(got.begin(), got.end(), [](const KeyRecord& r) { return r.code == KEY_Z; })) {
            output.drain(200ms);
            return true;
        }
    }
    return false;
}

std::int64_t percentile(std::vector<std::int64_t> samples, double fraction) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

double inMilliseconds(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e6;
}

double ratio(double mine, double theirs) {
    return theirs > 0 ? mine / theirs : 0;
}

// keyd reads its configuration from /etc/keyd, which the shared root has read-only: a scratch one over
// it routes every keyboard with no mapping, the pass-through the others are measured at.
bool prepareKeydConfiguration() {
    if (::mount("tmpfs", "/etc/keyd", "tmpfs", 0, "mode=755") != 0) {
        std::printf("LATENCY keyd: cannot mount a scratch /etc/keyd (it must exist on the host)\n");
        return false;
    }
    std::ofstream("/etc/keyd/default.conf") << "[ids]\n*\n\n[main]\n";
    return true;
}

}  // namespace

LatencyBench::LatencyBench(std::string self, std::vector<std::string> arguments) : self_(std::move(self)) {
    for (const std::string& argument : arguments) {
        if (argument.starts_with("--keyd="))
            keyd_ = argument.substr(7);
        if (argument.starts_with("--presses="))
            pressesPerBlock_ = std::max(1, std::stoi(argument.substr(10)) / blocks_);
    }
}

std::vector<LatencyBench::Remapper> LatencyBench::remappers() const {
    const std::string corvantisName(virtualKeyboardIdentity.name);
    std::vector<Remapper> list = {
        {"corvantis", {{self_, "--bench-remapper"}}, corvantisName, false},
        {"interception-tools",
         {{"interception", "-g", "{node}"}, {"uinput", "-d", "{node}"}},
         physicalName,
         false},
    };
    if (!keyd_.empty())
        list.push_back({"keyd", {{keyd_}}, "keyd virtual keyboard", false});
    list.push_back(
        {"corvantis, main thread stalled 2 s", {{self_, "--bench-remapper"}}, corvantisName, true});
    return list;
}

bool LatencyBench::measureBlock(const Remapper& remapper, PhysicalKeyboard& keyboard, Figures& into) {
    auto pipeline = remapper.pipeline;
    for (auto& process : pipeline)
        std::replace(process.begin(), process.end(), std::string("{node}"), keyboard.node());
    int control[2] = {-1, -1};
    if (::pipe2(control, O_CLOEXEC) != 0)
        return false;
    const auto pids = spawnPipeline(pipeline, control[0]);
    ::close(control[0]);
    auto output = pids.size() == pipeline.size()
                      ? KeyStream::openByName(remapper.outputName, startTimeout, {keyboard.node()})
                      : nullptr;
    const bool routing = output && waitUntilRouting(keyboard, *output);
    if (routing) {
        const std::int64_t before = cpuTicks(pids);
        if (remapper.stallMainThread) [[maybe_unused]]
            auto written = ::write(control[1], "stall\n", 6);
        for (int press = 0; press < pressesPerBlock_; ++press) {
            for (int value : {1, 0}) {
                const std::int64_t typed = keyboard.write(KEY_J, value);
                const auto got = output->collectUntil(KEY_J, value, eventTimeout);
                if (!got.empty() && got.back().code == KEY_J && got.back().value == value)
                    into.samples.push_back(got.back().kernelTime - typed);
            }
        }
        into.cpuTicks += cpuTicks(pids) - before;
        into.expected += 2 * pressesPerBlock_;
    } else {
        std::printf("LATENCY %s: did not start routing within %lld s\n", remapper.label.c_str(),
                    static_cast<long long>(startTimeout.count()));
    }
    ::close(control[1]);
    output.reset();
    stop(pids);
    return routing;
}

bool LatencyBench::run() {
    auto keyboard = PhysicalKeyboard::create(physicalName);
    if (!keyboard) {
        std::printf("LATENCY cannot create the keyboard with uinput\n");
        return false;
    }
    if (!keyd_.empty() && !prepareKeydConfiguration())
        return false;
    const auto list = remappers();
    std::vector<Figures> figures(list.size());
    for (int block = 0; block < blocks_; ++block) {
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (!measureBlock(list[index], *keyboard, figures[index]))
                return false;
        }
        std::printf("LATENCY block %d of %d done\n", block + 1, blocks_);
        std::fflush(stdout);
    }
    print(list, figures);
    return true;
}

void LatencyBench::print(const std::vector<Remapper>& list, const std::vector<Figures>& figures) const {
    const double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::printf("LATENCY %d presses per remapper (key-down and key-up each timed), %d interleaved blocks\n",
                blocks_ * pressesPerBlock_, blocks_);
    std::printf("LATENCY %-36s %9s %8s %8s %8s %8s %11s\n", "remapper", "events", "median", "p90", "p99",
                "max", "CPU/event");
    auto cpuPerEvent = [&](const Figures& f) {
        return f.samples.empty()
                   ? 0.0
                   : static_cast<double>(f.cpuTicks) * tick * 1e6 / static_cast<double>(f.samples.size());
    };
    for (std::size_t index = 0; index < list.size(); ++index) {
        const Figures& f = figures[index];
        std::printf("LATENCY %-36s %4zu/%-4d %5.2f ms %5.2f ms %5.2f ms %5.1f ms %6.0f µs  (CPU %.2f s)\n",
                    list[index].label.c_str(), f.samples.size(), f.expected,
                    inMilliseconds(percentile(f.samples, 0.5)), inMilliseconds(percentile(f.samples, 0.9)),
                    inMilliseconds(percentile(f.samples, 0.99)), inMilliseconds(percentile(f.samples, 1.0)),
                    cpuPerEvent(f), static_cast<double>(f.cpuTicks) * tick);
    }
    const Figures& mine = figures.front();
    for (std::size_t index = 1; index < list.size(); ++index) {
        const Figures& other = figures[index];
        const bool stalled = list[index].stallMainThread;
        // The stalled row is set against the plain one; every other remapper against Corvantis.
        const Figures& numerator = stalled ? other : mine;
        const Figures& denominator = stalled ? mine : other;
        std::printf("LATENCY ratio %s: median %.2f×, p99 %.2f×, CPU per event %.2f×\n",
                    stalled ? "corvantis stalled / corvantis" : ("corvantis / " + list[index].label).c_str(),
                    ratio(inMilliseconds(percentile(numerator.samples, 0.5)),
                          inMilliseconds(percentile(denominator.samples, 0.5))),
                    ratio(inMilliseconds(percentile(numerator.samples, 0.99)),
                          inMilliseconds(percentile(denominator.samples, 0.99))),
                    ratio(cpuPerEvent(numerator), cpuPerEvent(denominator)));
    }
    std::fflush(stdout);
}

}  // namespace corvantis::vmtest
