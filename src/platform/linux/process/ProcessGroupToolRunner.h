#pragma once

#include <sys/types.h>

#include <mutex>
#include <set>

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
    void endAll() override;

  private:
    void track(pid_t group);
    void untrack(pid_t group);

    std::mutex mutex_;
    // Groups of the tools that run; a leader stays a zombie (keeping its group id) until untracked.
    std::set<pid_t> groups_;
};

}  // namespace corvantis
