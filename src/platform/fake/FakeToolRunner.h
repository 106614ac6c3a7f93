#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ToolRunner.h"

namespace corvantis {

// Runs nothing: each call is recorded and answered by `answer` (by default a tool that could not be
// started). Called from worker threads, so every member is reached through the lock.
class FakeToolRunner : public ToolRunner {
  public:
    using Answer =
        std::function<ToolResult(const std::string& program, const std::vector<std::string>& arguments)>;

    struct Call {
        std::string program;
        std::vector<std::string> arguments;
    };

    ToolResult run(const ToolRequest& request) override;
    // Watches nothing: the tool is recorded as called and never prints or ends.
    std::unique_ptr<ToolWatch> watch(ToolRequest request, std::function<void(std::string_view)> output,
                                     std::function<void(const ToolResult&)> ended) override;

    void setAnswer(Answer answer);
    std::vector<Call> calls() const;

  private:
    mutable std::mutex mutex_;
    Answer answer_;
    std::vector<Call> calls_;
};

}  // namespace corvantis
