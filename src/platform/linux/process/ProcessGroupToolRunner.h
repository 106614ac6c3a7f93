#pragma once

#include "ToolRunner.h"

namespace corvantis {

// The one way the program and its helper tools run outside programs. Each tool is forked into a
// process group of its own (it dies with the thread that started it, should this process be killed),
// its output is read as it comes, and the whole group is signalled: SIGTERM at the time limit, past
// the output cap and when it is stopped, SIGKILL `killGrace` later, and SIGKILL to whatever is left
// once the tool itself has exited, so nothing it started outlives the run. Safe to call from several
// threads at once; instances share nothing but the process-wide list that endEveryTool() ends.
class ProcessGroupToolRunner : public ToolRunner {
  public:
    ~ProcessGroupToolRunner() override;

    ToolResult run(const ToolRequest& request) override;
    std::unique_ptr<ToolWatch> watch(ToolRequest request, std::function<void(std::string_view)> output,
                                     std::function<void(const ToolResult&)> ended) override;
    void endAll() override;

    // For the end of the program: stops every tool of every runner in this process (TERM, then KILL
    // a second later at most), and refuses every run asked for afterwards.
    static void endEveryTool();
};

}  // namespace corvantis
