#pragma once

#include "ToolRunner.h"

namespace corvantis {

// Starts each tool with posix_spawn in a process group of its own, collects standard output and
// standard error through one pipe, and signals the whole group: SIGTERM after `terminateAfter`,
// SIGKILL after `killAfter`, and SIGKILL to whatever is left once the tool itself has exited, so
// nothing it started outlives the run. Safe to call from several threads at once.
class ProcessGroupToolRunner : public ToolRunner {
  public:
    ToolResult run(const std::string& program, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds terminateAfter, std::chrono::milliseconds killAfter) override;
};

}  // namespace corvantis
