#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace corvantis {

struct ToolResult {
    // False when the program could not be started; `error` then says why.
    bool launched = false;
    std::string error;
    // Exit status; -1 when the tool did not exit normally (signal, watchdog).
    int exitCode = -1;
    // Standard output and standard error together, as raw bytes: the first 16 KiB, followed by a line
    // saying that the rest was cut.
    std::string output;
};

// Runs a helper program to completion, never through a shell. The tool gets a process group of its
// own; after `terminateAfter` the group is asked to terminate and after `killAfter` it is killed, and
// everything it started is reaped before run() returns. Blocking: call it off the main thread.
class ToolRunner {
  public:
    virtual ~ToolRunner() = default;
    virtual ToolResult run(const std::string& program, const std::vector<std::string>& arguments,
                           std::chrono::milliseconds terminateAfter, std::chrono::milliseconds killAfter) = 0;
    // Kills every tool still running, with everything it started; their run() calls return soon
    // after. For the end of the program, so that no helper (an area selector) outlives it.
    virtual void endAll() {}
};

}  // namespace corvantis
