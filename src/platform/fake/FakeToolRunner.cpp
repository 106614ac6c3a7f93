/*
 * Logs each tool call before answering it, so a call is already visible while its answer still
 * runs.
 */
#include "FakeToolRunner.h"

#include <utility>

namespace corvantis {

ToolResult FakeToolRunner::run(const std::string& program, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds, std::chrono::milliseconds) {
    // Copied under the lock and called after its release, so an answer may itself use calls() or
    // setAnswer() without deadlock.
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({program, arguments});
        answer = answer_;
    }
    if (answer) {
        return answer(program, arguments);
    }
    ToolResult notStarted;
    notStarted.error = "No such tool in tests";
    return notStarted;
}

void FakeToolRunner::setAnswer(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

std::vector<FakeToolRunner::Call> FakeToolRunner::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

}  // namespace corvantis
