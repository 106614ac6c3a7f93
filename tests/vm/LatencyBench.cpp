/*
 * Types keys on a uinput keyboard and times how long each takes to come out of a remapper's output
 * device, then sends fast bursts and counts what was lost. run sets up the keyboard, the scratch
 * keyd configuration and the virtual desktop once, then walks the list from remappers() block
 * after block. measureBlock starts one remapper, waits until it routes, types, and stops it again,
 * so that the next one finds the keyboard free. Samples and processor ticks gather in one Figures
 * per list entry, matched by index, and print turns them into percentiles and ratios.
 */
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
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "KeyStream.h"
#include "PhysicalKeyboard.h"
#include "ServiceGuest.h"
#include "input/VirtualKeyboardIdentity.h"

extern char** environ;

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

// Also the output name expected of the interception-tools row, which is why opening an output by
// name leaves out the keyboard's own node.
const std::string physicalName = "corvantis bench keyboard";
// Given once to the search for the output device and once more to waitUntilRouting, so a block can
// spend it twice before it gives up.
constexpr auto startTimeout = 30s;
constexpr auto eventTimeout = 3s;

// Starts the processes of a pipeline, each one's output into the next one's input. The first reads
// `input`; the last writes to the console.
std::vector<pid_t> spawnPipeline(const std::vector<std::vector<std::string>>& pipeline, int input) {
    // Holds only the processes that did start. A result shorter than the pipeline is how start
    // notices a failure, and the pids in it still have to be stopped.
    std::vector<pid_t> pids;
    // The descriptor the next process gets as its standard input; a negative one leaves it the
    // bench's own.
    int previous = input;
    for (std::size_t index = 0; index < pipeline.size(); ++index) {
        int link[2] = {-1, -1};
        const bool last = index + 1 == pipeline.size();
        // Close-on-exec keeps the raw pipe ends out of the children; the copies made by dup2 onto
        // 0 and 1 do not carry the flag. A stray writing end in a later process would keep its
        // reader from ever seeing the end of input.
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
        // The child has its own copy by now. The bench must drop its ends too, or a reader would
        // not see the end when its writer exits; `input` stays open, as it belongs to the caller.
        if (previous >= 0 && previous != input)
            ::close(previous);
        if (!last)
            ::close(link[1]);
        // posix_spawnp returns the error number itself instead of setting errno. With this process
        // missing nobody will read the new pipe, so its reading end is closed here as well.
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
    // All are signalled before any is waited for, so they shut down side by side; the 5 s below
    // start anew for each process in turn.
    for (pid_t pid : pids)
        ::kill(pid, SIGTERM);
    for (pid_t pid : pids) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // With WNOHANG, 0 means still running. The pid (now reaped) or -1 (not a child, or already
        // reaped) ends the loop.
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
    // The name in parentheses may itself hold spaces and parentheses, so the last ')' is the one
    // that ends it. In "812 (my prog) S 1 ..." the text from two characters on begins with "S",
    // which is field 3 and the start of the count below.
    const auto nameEnd = stat.rfind(')');
    // The stat of a process that is gone reads as empty and counts as 0.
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
        // Taps made before the remapper has the keyboard do not reach `output`, so every round
        // types a new one and waits up to 500 ms for its press and release. Z is not the measured
        // key, so a late one cannot pass for a sample.
        keyboard.tap(KEY_Z);
        const auto got = output.collect(2, 500ms, 0ms);
        if (std::any_of(got.begin(), got.end(), [](const KeyRecord& r) { return r.code == KEY_Z; })) {
            // Answers to earlier taps may still be on their way; they are read off before the
            // caller goes on.
            output.drain(200ms);
            return true;
        }
    }
    return false;
}

// Waits until `pid` has used no processor time for a second, 20 s at most.
void waitUntilQuiet(pid_t pid) {
    std::int64_t last = cpuTicks(pid);
    int still = 0;
    // Four equal readings in a row, 250 ms apart, make the quiet second, and 80 rounds make the 20
    // s. One tick of work sets the count back to 0.
    for (int i = 0; i < 80 && still < 4; ++i) {
        std::this_thread::sleep_for(250ms);
        const std::int64_t now = cpuTicks(pid);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

// Takes the samples by value, since sorting must not disturb the caller's. Without samples the
// result is 0.
std::int64_t percentile(std::vector<std::int64_t> samples, double fraction) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Adding 0.5 before the cut rounds to the nearest rank: for 5 samples and 0.9 it is 0.9 × 4 +
    // 0.5 = 4.1, so index 4, the largest. A fraction of 1.0 gives the maximum.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

double inMilliseconds(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e6;
}

double ratio(double mine, double theirs) {
    // 0 stands for no comparison, when the other side has no figure.
    return theirs > 0 ? mine / theirs : 0;
}

// keyd reads its configuration from /etc/keyd, which the shared root has read-only: a scratch one over
// it routes every keyboard with no mapping, the pass-through the others are measured at.
bool prepareKeydConfiguration() {
    if (::mount("tmpfs", "/etc/keyd", "tmpfs", 0, "mode=755") != 0) {
        std::printf("LATENCY keyd: cannot mount a scratch /etc/keyd (it must exist on the host)\n");
        return false;
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any keyd is started.
    std::ofstream("/etc/keyd/default.conf") << "[ids]\n*\n\n[main]\n";
    return true;
}

// The socket name that startDesktop looks for ends in the same number; change both together.
const std::string display = ":99";

// Spawns `argv` with `environment` added to ours, its output into `log` (or nowhere); -1 when it
// cannot start.
pid_t spawnWith(std::vector<std::string> argv, const std::vector<std::string>& environment,
                const std::string& log = "/dev/null") {
    // The given variables replace the bench's own of the same name: a program reads the first.
    const auto given = [&](std::string_view variable) {
        // The '=' belongs to the compared name, so a given HOME= does not also displace a variable
        // that merely begins with HOME.
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        return std::any_of(environment.begin(), environment.end(),
                           [&](const std::string& other) { return other.starts_with(name); });
    };
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (!given(*variable))
            variables.emplace_back(*variable);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    // The pointers go into the strings of `variables`, so they are taken only once that vector has
    // stopped growing; growth would move the strings.
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto& argument : argv)
        args.push_back(argument.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child. Appending lets several commands share one log, as the accessible.py
    // calls do, without writing over each other.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Has to follow the open above, as it copies whatever standard output is at that moment.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a command to its end; true when it exited with 0.
bool runQuietly(std::vector<std::string> argv, const std::vector<std::string>& environment = {},
                const std::string& log = "/dev/null") {
    const pid_t pid = spawnWith(std::move(argv), environment, log);
    int status = 0;
    // The test of pid comes first because waitpid would take -1 as any child and could reap one of
    // the remappers. The wait itself has no time limit.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// 50 rules on Control+Option+Command with keys 0 to 49, enabled: a realistic rule count that plain
// typing never matches.
std::string benchProfiles() {
    std::ostringstream out;
    out << "{\"profiles\": [{\"id\": \"6B1F8A52-3C1E-4F4B-9B7A-0D2E5C7A9F02\", \"name\": \"Bench\", "
           "\"rules\": [";
    for (int code = 0; code < 50; ++code) {
        char id[64];
        // Keeps each id unique and of equal length: code 0 ends in 000000000001, code 49 in
        // 000000000050. The 36 characters and the terminator fit the buffer.
        std::snprintf(id, sizeof id, "0E7C1D2A-0002-4000-8000-%012d", code + 1);
        out << (code ? ", " : "") << "{\"id\": \"" << id << "\", \"name\": \"bench rule " << code
            << "\", \"enabled\": true, \"action\": \"copy\", \"trigger\": {\"kind\": \"key\", \"code\": "
            << code << ", \"modifiers\": 1835008}}";
    }
    // The selected profile has to repeat the id of the one profile written above.
    out << "]}], \"selectedProfile\": \"6B1F8A52-3C1E-4F4B-9B7A-0D2E5C7A9F02\", \"settings\": "
           "{\"brightnessStep\": 5, "
           "\"displayID\": \"\", \"englishSource\": \"com.apple.keylayout.ABC\", \"koreanSource\": "
           "\"com.apple.inputmethod.Korean.2SetKorean\", \"volumeStep\": 1.0}, \"version\": 1}\n";
    return out.str();
}

}  // namespace

LatencyBench::LatencyBench(std::string self, ServiceGuest& service, std::vector<std::string> arguments)
    : self_(std::move(self)), service_(service) {
    for (const std::string& argument : arguments) {
        if (argument.starts_with("--keyd="))
            keyd_ = argument.substr(7);
        // The option is a total that the blocks share: 2000 presses over 8 blocks are 250 in each.
        // Fewer presses than blocks still give one per block.
        if (argument.starts_with("--presses="))
            pressesPerBlock_ = std::max(1, std::stoi(argument.substr(10)) / blocks_);
        if (argument.starts_with("--burst="))
            burstEvents_ = std::max(100, std::stoi(argument.substr(8)));
    }
    // Both programs are found from the place of the test binary: /build/tests/vm/bench leads to
    // /build/src/main/corvantis. The path is only worked out here, not looked up on disk.
    const auto tests = std::filesystem::path(self_).parent_path();
    program_ = (tests / "../../src/main/corvantis").lexically_normal().string();
    home_ = "/run/vmtest/bench-home";
}

std::vector<LatencyBench::Remapper> LatencyBench::remappers() const {
    const std::string corvantisName(virtualKeyboardIdentity.name);
    // An empty pipeline marks a Corvantis row: start then restarts the service instead of
    // spawning, and print compares such rows with the others. The order here is the order within
    // each block and the index into the figures.
    std::vector<Remapper> list = {
        {"corvantis, idle window", {}, corvantisName, Window::idle},
        {"interception-tools",
         {{"interception", "-g", "{node}"}, {"uinput", "-d", "{node}"}},
         physicalName,
         Window::none},
    };
    // Both keyd rows run the same program and wait for the same device name; only the window
    // beside them differs.
    if (!keyd_.empty())
        list.push_back({"keyd", {{keyd_}}, "keyd virtual keyboard", Window::none});
    list.push_back({"corvantis, busy window", {}, corvantisName, Window::busy});
    if (!keyd_.empty())
        list.push_back({"keyd, busy window beside it", {{keyd_}}, "keyd virtual keyboard", Window::busy});
    list.push_back({"corvantis, program stopped", {}, corvantisName, Window::stopped});
    return list;
}

// A virtual display, a session bus and its accessibility bus for the program's window; its home with
// the bench's profile.
bool LatencyBench::startDesktop() {
    // The guest's /tmp is the host's, read-only: the display's lock needs a writable one over it.
    std::filesystem::create_directories("/run/vmtest/tmp-upper");
    // An overlay needs its upper and work directories to exist already and to lie on one file
    // system, hence the two neighbours under /run/vmtest.
    std::filesystem::create_directories("/run/vmtest/tmp-work");
    if (::mount("overlay", "/tmp", "overlay", 0,
                "lowerdir=/tmp,upperdir=/run/vmtest/tmp-upper,workdir=/run/vmtest/tmp-work") != 0) {
        std::printf("LATENCY cannot put a writable /tmp over the shared one\n");
        return false;
    }
    // The display's pid goes into no Running, so it outlives the blocks and serves every window.
    // Without TCP and file sockets it is reached by its abstract socket, which /proc/net/unix
    // lists with a leading '@'.
    if (spawnWith({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-nolisten", "unix",
                   "-noreset"},
                  {}) <= 0)
        return false;
    const auto listening = [] {
        std::ifstream sockets("/proc/net/unix");
        std::string line;
        while (std::getline(sockets, line)) {
            if (line.find("@/tmp/.X11-unix/X99") != std::string::npos)
                return true;
        }
        return false;
    };
    // Waits 10 s at most, 200 times 50 ms. Running out is not handled here: the last line of the
    // method looks again and returns the verdict.
    for (int i = 0; i < 200 && !listening(); ++i)
        std::this_thread::sleep_for(50ms);
    // The daemon prints its address and goes to the background, so the one line can be read from
    // the pipe while the bus lives on.
    FILE* bus = ::popen(
        "dbus-daemon --session --fork --print-address=1 --address=unix:path=/run/vmtest/session-bus "
        "2>/dev/null",
        "r");
    char address[512] = {};
    if (!bus || !std::fgets(address, sizeof address, bus)) {
        std::printf("LATENCY no session bus for the window\n");
        return false;
    }
    ::pclose(bus);
    std::string busAddress(address);
    // fgets keeps the newline, which must not become part of the address. The variable is set in
    // the bench itself, so every later spawnWith passes it on.
    busAddress.erase(busAddress.find_last_not_of("\n") + 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
    runQuietly({"gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"});
    // These directories must agree with the HOME and XDG variables that start gives the program,
    // or it would not find the profile written here.
    std::filesystem::create_directories(home_ + "/.local/share/Corvantis");
    std::filesystem::create_directories(home_ + "/runtime");
    ::chmod((home_ + "/runtime").c_str(), 0700);
    std::ofstream(home_ + "/.local/share/Corvantis/profiles.json") << benchProfiles();
    return listening();
}

// Returns what stop needs to end everything again, even when only part of it started. Empty pids
// tell the caller that there is nothing to wait for.
LatencyBench::Running LatencyBench::start(const Remapper& remapper, PhysicalKeyboard& keyboard) {
    Running running;
    const bool corvantis = remapper.pipeline.empty();
    if (corvantis) {
        std::string error;
        if (!service_.restartService(error)) {
            std::printf("LATENCY corvantisd: %s\n", error.c_str());
            return running;
        }
        // The service goes in first and the program after it. measureBlock and loadWindow rely on
        // that order: the front is the service, the back the program.
        running.pids.push_back(service_.servicePid());
    } else {
        auto pipeline = remapper.pipeline;
        // Only an argument that is exactly {node} is replaced, not one that contains it.
        for (auto& process : pipeline)
            std::replace(process.begin(), process.end(), std::string("{node}"), keyboard.node());
        running.pids = spawnPipeline(pipeline, -1);
        if (running.pids.size() != pipeline.size())
            return running;
    }
    if (remapper.window == Window::none)
        return running;
    // The shipped program, its window on the virtual display: Corvantis's own client, or beside
    // another remapper the same work for the desktop (it finds no service to connect to there).
    if (!corvantis)
        service_.stopService();
    // The variables move the program into the bench's home and onto the virtual display, and
    // switch on the accessibility that accessible.py works through.
    const pid_t program =
        spawnWith({program_},
                  {"HOME=" + home_, "XDG_DATA_HOME=" + home_ + "/.local/share",
                   "XDG_CONFIG_HOME=" + home_ + "/.config", "XDG_RUNTIME_DIR=" + home_ + "/runtime",
                   "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"},
                  home_ + "/program.log");
    (corvantis ? running.pids : running.helpers).push_back(program);
    return running;
}

void LatencyBench::stop(Running& running) {
    corvantis::vmtest::stop(running.helpers);
    // The program before the service, as at a logout.
    std::vector<pid_t> others;
    for (pid_t pid : running.pids) {
        // The service is ended through service_ below, not by a signal and a wait from here.
        if (pid != service_.servicePid())
            others.push_back(pid);
    }
    corvantis::vmtest::stop(others);
    service_.stopService();
    // Cleared so that no pid is signalled a second time, when it may already belong to another
    // process.
    running = Running{};
}

// The live monitor on (every key then crosses to the program and is drawn), and the window resized
// without a pause, by another process, as a user dragging its corner does.
bool LatencyBench::loadWindow(const Remapper& remapper, Running& running) {
    if (remapper.window == Window::stopped && running.pids.size() > 1) {
        ::kill(running.pids.back(), SIGSTOP);
        return true;
    }
    if (remapper.window != Window::busy)
        return true;
    // Four levels up from the binary's directory: /src/out/debug/tests/vm leads to
    // /src/tests/desktop/accessible.py.
    const std::string accessible =
        (std::filesystem::path(self_).parent_path() / "../../../../tests/desktop/accessible.py")
            .lexically_normal();
    const std::string log = home_ + "/accessible.log";
    bool ready = false;
    // The window may not offer its controls yet, so this is tried up to ten times, a second apart,
    // and ends with the first success.
    for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
        ready = runQuietly({"python3", accessible, "toggle", "이벤트 진단"}, {}, log);
        if (!ready)
            std::this_thread::sleep_for(1s);
    }
    const bool monitoring =
        ready && runQuietly({"python3", accessible, "toggle", "Live event monitor"}, {}, log);
    // Two sizes take turns because asking for the size a window already has would not make it
    // draw. As a helper the loop is ended by stop and its processor time is not counted.
    running.helpers.push_back(spawnWith({"/bin/sh", "-c",
                                         "while :; do for size in '900 640' '1000 700'; do xdotool search "
                                         "--name Corvantis windowsize %@ $size; "
                                         "done; done"},
                                        {"DISPLAY=" + display}));
    // A monitor that stays off is reported but does not fail the block; its figures are then taken
    // with the resizing alone.
    if (!monitoring) {
        std::ifstream said(log);
        std::string line;
        std::string last;
        while (std::getline(said, line))
            last = line;
        std::printf("LATENCY %s: the live monitor could not be turned on (%s)\n", remapper.label.c_str(),
                    last.c_str());
        runQuietly({"python3", accessible, "apps"}, {}, log);
        std::printf("LATENCY accessible.py and the program said:\n");
        // The next command writes straight to the console, so the bench's buffered lines have to
        // go out before it.
        std::fflush(stdout);
        runQuietly({"tail", "-n", "12", log, home_ + "/program.log"}, {}, "/dev/console");
    }
    return true;
}

// One block for one remapper: start, wait for routing, settle, load the window, type, stop. The
// figures are added to those of earlier blocks, and false means that the remapper never routed.
bool LatencyBench::measureBlock(const Remapper& remapper, PhysicalKeyboard& keyboard, Figures& into) {
    Running running = start(remapper, keyboard);
    auto output = running.pids.empty()
                      ? nullptr
                      : KeyStream::openByName(remapper.outputName, startTimeout, {keyboard.node()});
    const bool routing = output && waitUntilRouting(keyboard, *output);
    if (routing) {
        // An idle window is one that has finished starting: its processor time stops growing.
        if (running.pids.size() > 1 || !running.helpers.empty())
            waitUntilQuiet(running.pids.size() > 1 ? running.pids.back() : running.helpers.back());
        loadWindow(remapper, running);
        output->drain(200ms);
        // The busy rows count the remapper alone: the program's drawing is the load, not its key work.
        std::vector<pid_t> counted = running.pids;
        // For Corvantis this keeps the service and drops the program. Beside keyd the program is a
        // helper and was not in the list to begin with.
        if (remapper.window == Window::busy && counted.size() > 1)
            counted.resize(1);
        // Read after the window is loaded, so that neither starting up nor switching the monitor
        // on is counted.
        const std::int64_t before = cpuTicks(counted);
        for (int press = 0; press < pressesPerBlock_; ++press) {
            // Press and release are timed separately, and each is awaited before the next is
            // typed, so no sample includes waiting behind another key.
            for (int value : {1, 0}) {
                const std::int64_t typed = keyboard.write(KEY_J, value);
                const auto got = output->collectUntil(KEY_J, value, eventTimeout);
                // On a timeout the last record may be missing or another one, and no sample is
                // taken. The event still counts as expected: with 260 presses, one lost event
                // shows as 519 of 520.
                if (!got.empty() && got.back().code == KEY_J && got.back().value == value)
                    into.samples.push_back(got.back().kernelTime - typed);
            }
        }
        into.cpuTicks += cpuTicks(counted) - before;
        into.expected += 2 * pressesPerBlock_;
    } else {
        std::printf("LATENCY %s: did not start routing within %lld s\n", remapper.label.c_str(),
                    static_cast<long long>(startTimeout.count()));
    }
    // A stopped process does not act on SIGTERM until it continues; without this, stop would wait
    // its 5 s and then kill it.
    if (remapper.window == Window::stopped && running.pids.size() > 1)
        ::kill(running.pids.back(), SIGCONT);
    output.reset();
    stop(running);
    return routing;
}

// A burst of key events at `rate` a second (each a frame of its own); what came out of each remapper,
// and of the keyboard's own node read plainly, with nobody grabbing it.
void LatencyBench::throughput(const std::vector<Remapper>& list, PhysicalKeyboard& keyboard, int rate) {
    auto burst = [&](KeyStream& output) {
        std::vector<KeyRecord> got;
        // Reads while the burst is being written, as the kernel's queue for a reader is limited
        // and would overflow. `got` belongs to this thread until the join.
        std::thread reader(
            [&] { got = output.collect(static_cast<std::size_t>(burstEvents_), 30s, 1500ms); });
        // 40,000 events a second are 25,000 ns apart, 100,000 are 10,000 ns.
        const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
        auto next = std::chrono::steady_clock::now();
        for (int event = 0; event < burstEvents_; ++event) {
            // Spins, because a sleep would overshoot such short gaps. `next` moves by the period
            // and not from the current time, so a late event is caught up and the rate holds.
            while (std::chrono::steady_clock::now() < next) {
            }
            // Press and release must alternate: the kernel drops a key event that does not change
            // the key's state.
            keyboard.write(KEY_J, event % 2 == 0 ? 1 : 0);
            next += period;
        }
        reader.join();
        return static_cast<int>(
            std::count_if(got.begin(), got.end(), [](const KeyRecord& r) { return r.code == KEY_J; }));
    };
    auto report = [&](const std::string& label, int received) {
        // More events than were sent count as no loss. With 19,500 received of 20,000 the line
        // says 500 lost, 2.5 %.
        const int lost = std::max(0, burstEvents_ - received);
        std::printf("LATENCY burst %d events/s %-32s lost %5d of %d (%.1f %%)\n", rate, label.c_str(), lost,
                    burstEvents_, 100.0 * lost / burstEvents_);
        std::fflush(stdout);
    };
    // Shows what the reader itself misses at this rate, the base against which the remappers'
    // losses are to be read.
    if (auto plain = KeyStream::open(keyboard.node())) {
        plain->drain(200ms);
        report("plain reader of the keyboard", burst(*plain));
    }
    for (const Remapper& remapper : list) {
        if (remapper.window == Window::busy || remapper.window == Window::stopped)
            continue;
        Running running = start(remapper, keyboard);
        auto output = running.pids.empty()
                          ? nullptr
                          : KeyStream::openByName(remapper.outputName, startTimeout, {keyboard.node()});
        // A remapper that does not route here just has no line; unlike in measureBlock, the run
        // does not fail.
        if (output && waitUntilRouting(keyboard, *output))
            report(remapper.label, burst(*output));
        output.reset();
        stop(running);
    }
}

bool LatencyBench::run() {
    auto keyboard = PhysicalKeyboard::create(physicalName);
    if (!keyboard) {
        std::printf("LATENCY cannot create the keyboard with uinput\n");
        return false;
    }
    if (!keyd_.empty() && !prepareKeydConfiguration())
        return false;
    if (!startDesktop()) {
        std::printf("LATENCY no virtual display for the program's window\n");
        return false;
    }
    // The first row must not find the service still holding the keyboard.
    service_.stopService();
    const auto list = remappers();
    std::vector<Figures> figures(list.size());
    // The blocks are the outer loop, so the remappers alternate. The first one that does not route
    // ends the run before any table is printed.
    for (int block = 0; block < blocks_; ++block) {
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (!measureBlock(list[index], *keyboard, figures[index]))
                return false;
        }
        std::printf("LATENCY block %d of %d done\n", block + 1, blocks_);
        std::fflush(stdout);
    }
    print(list, figures);
    for (int rate : {40'000, 100'000})
        throughput(list, *keyboard, rate);
    return true;
}

void LatencyBench::print(const std::vector<Remapper>& list, const std::vector<Figures>& figures) const {
    const double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::printf("LATENCY %d presses per remapper (key-down and key-up each timed), %d interleaved blocks\n",
                blocks_ * pressesPerBlock_, blocks_);
    std::printf("LATENCY %-36s %9s %8s %8s %8s %8s %11s\n", "remapper", "events", "median", "p90", "p99",
                "max", "CPU/event");
    // Microseconds of processor time per event that came out: 416 ticks of 10 ms over 4160 samples
    // are 1000 µs.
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
    // Each Corvantis row against the other remappers' rows with the same window.
    auto ratioLine = [&](std::size_t mine, std::size_t other) {
        const Figures& a = figures[mine];
        const Figures& b = figures[other];
        std::printf(
            "LATENCY ratio %s / %s: median %.2f×, p99 %.2f×, CPU per event %.2f×\n", list[mine].label.c_str(),
            list[other].label.c_str(),
            ratio(inMilliseconds(percentile(a.samples, 0.5)), inMilliseconds(percentile(b.samples, 0.5))),
            ratio(inMilliseconds(percentile(a.samples, 0.99)), inMilliseconds(percentile(b.samples, 0.99))),
            ratio(cpuPerEvent(a), cpuPerEvent(b)));
    };
    for (std::size_t mine = 0; mine < list.size(); ++mine) {
        if (!list[mine].pipeline.empty())
            continue;
        for (std::size_t other = 0; other < list.size(); ++other) {
            if (list[other].pipeline.empty())
                continue;
            // Busy rows are paired with busy rows only. An idle window and none at all count as
            // the same, so the idle Corvantis row meets both interception-tools and plain keyd;
            // the stopped row gets no ratio.
            const bool sameWindow =
                (list[mine].window == Window::busy) == (list[other].window == Window::busy);
            if (sameWindow && list[mine].window != Window::stopped)
                ratioLine(mine, other);
        }
    }
    std::fflush(stdout);
}

}  // namespace corvantis::vmtest
