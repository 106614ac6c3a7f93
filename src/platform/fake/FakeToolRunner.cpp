/*
 * Records every run and watch in one list, in order of arrival, and answers runs from a function
 * the test sets, starting no process.
 */
#include "FakeToolRunner.h"

#include <utility>

namespace corvantis {

ToolResult FakeToolRunner::run(const ToolRequest& request) {
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({request.program, request.arguments});
        // Copied so that it is called with the lock released: an answer that itself uses calls()
        // or setAnswer() would otherwise deadlock.
        answer = answer_;
    }
    if (answer) {
        ToolResult result = answer(request.program, request.arguments);
        // Answers say only whether the tool started; one that did ran to its end.
        if (result.launched && result.end == ToolEnd::notStarted) {
            // An answer with launched true and exitCode 0 thus makes succeeded() true, while one
            // that set timedOut keeps it.
            result.end = ToolEnd::exited;
        }
        return result;
    }
    ToolResult notStarted;
    notStarted.error = "No such tool in tests";
    return notStarted;
}

std::unique_ptr<ToolWatch> FakeToolRunner::watch(ToolRequest request, std::function<void(std::string_view)>,
                                                 std::function<void(const ToolResult&)>) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(request.program), std::move(request.arguments)});
    return std::make_unique<ToolWatch>();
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
