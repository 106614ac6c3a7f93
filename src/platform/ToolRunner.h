#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

// One run of an outside program, never through a shell.
struct ToolRequest {
    // More than any answer of the tools we run; a tool that prints more is broken or hostile.
    static constexpr std::size_t defaultOutputCap = 1024 * 1024;
    // For a tool that runs until it is stopped (a settings monitor).
    static constexpr std::chrono::milliseconds untilStopped = std::chrono::hours(24 * 365 * 10);

    enum class Errors {
        // Standard error goes into `output` with standard output, in the order printed.
        merged,
        // Standard error is collected on its own, into `errors`, under the same cap.
        separate,
        discarded,
    };

    // A path, or a name looked up on PATH.
    std::string program;
    std::vector<std::string> arguments;
    // Then the tool's process group is asked to terminate, and killed `killGrace` later.
    std::chrono::milliseconds timeLimit{5000};
    std::chrono::milliseconds killGrace{1000};
    // Bytes kept per stream; one more ends the tool (TERM, then KILL) as "printed too much". A
    // watched tool may print this much per minute.
    std::size_t outputCap = defaultOutputCap;
    Errors errors = Errors::merged;
    // Written to the tool's standard input, which is then closed; /dev/null when empty.
    std::string input;
    // The tool hands its work to a process that outlives it (a clipboard server): it starts a
    // session of its own, its output is not read, and what it leaves behind after exiting 0 is left
    // running. The time limit still ends everything.
    bool leavesServer = false;
    // For a helper tool's own helpers: they stay in the process group the helper tool was given, so
    // that whoever ends that group (the program, at the helper tool's limits) ends them with it.
    // Only the tool itself is signalled at its own limits.
    bool sharesCallersGroup = false;
};

enum class ToolEnd {
    // It exited by itself (any status) or was killed by someone else.
    exited,
    notStarted,
    timedOut,
    printedTooMuch,
    // Ended on request: the program quits, or its watch was let go.
    stopped,
};

struct ToolResult {
    // False when the program could not be started; `error` then says why.
    bool launched = false;
    std::string error;
    // Exit status; -1 when the tool did not exit normally (a signal, its limits).
    int exitCode = -1;
    // Standard output (with standard error when merged), at most the request's cap.
    std::string output;
    std::string errors;
    ToolEnd end = ToolEnd::notStarted;

    bool succeeded() const { return end == ToolEnd::exited && exitCode == 0; }
    // Why the run gave no answer, for a notice ("the tool printed too much"); empty on success.
    std::string reason() const;
};

inline std::string ToolResult::reason() const {
    switch (end) {
        case ToolEnd::notStarted:
            return "the tool could not be started: " + error;
        case ToolEnd::timedOut:
            return "the tool did not finish in time";
        case ToolEnd::printedTooMuch:
            return "the tool printed too much";
        case ToolEnd::stopped:
            return "the tool was stopped";
        case ToolEnd::exited:
            break;
    }
    if (exitCode == 0) {
        return {};
    }
    return exitCode < 0 ? std::string("the tool was killed")
                        : "the tool failed with status " + std::to_string(exitCode);
}

// A tool that runs until it is let go. Destroying it ends the tool (TERM, then KILL, its whole
// process group) and waits for that.
class ToolWatch {
  public:
    virtual ~ToolWatch() = default;
};

// Runs helper programs, each in a process group of its own: at its time limit, past its output cap
// and at endAll() the group is asked to terminate and then killed, and everything it started is
// ended before the run returns. run() blocks: call it off the main thread.
class ToolRunner {
  public:
    virtual ~ToolRunner() = default;
    virtual ToolResult run(const ToolRequest& request) = 0;
    // Starts the tool on a thread of its own and returns at once. `output` gets what it prints as it
    // comes, `ended` its result once it is gone (both on that thread). Its time limit and cap hold.
    virtual std::unique_ptr<ToolWatch> watch(ToolRequest request,
                                             std::function<void(std::string_view)> output,
                                             std::function<void(const ToolResult&)> ended) = 0;
    // Ends every tool this runner still runs, with everything it started; their run() calls return
    // soon after. For the end of the program, so that no helper (an area selector) outlives it.
    virtual void endAll() {}
};

}  // namespace corvantis
