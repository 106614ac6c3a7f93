/*
 * Runs one tool to its end and sorts the outcome into its output, nothing, or an exception. The
 * call blocks its caller meanwhile, and each run has its own runner, so no state carries over.
 */
#include "inputsources/InputSourceCommand.h"

#include <stdexcept>

#include "process/ProcessGroupToolRunner.h"

namespace corvantis {

namespace {

// The frameworks answer at once; one that does not within this time is hung.
constexpr std::chrono::milliseconds kLimit{2000};
constexpr std::chrono::milliseconds kKillGrace{500};

}  // namespace

std::optional<std::string> runInputSourceCommand(const std::string& program,
                                                 const std::vector<std::string>& arguments) {
    ToolRequest request;
    request.program = program;
    request.arguments = arguments;
    request.timeLimit = kLimit;
    request.killGrace = kKillGrace;
    request.errors = ToolRequest::Errors::discarded;
    ProcessGroupToolRunner runner;
    ToolResult result = runner.run(request);
    switch (result.end) {
        case ToolEnd::notStarted:
            return std::nullopt;
        case ToolEnd::exited:
            // A successful tool that printed nothing gives an empty string, which callers can tell
            // from the nullopt of a failure.
            return result.exitCode == 0 ? std::optional(std::move(result.output)) : std::nullopt;
        case ToolEnd::timedOut:
        case ToolEnd::printedTooMuch:
        case ToolEnd::stopped:
            break;
    }
    throw std::runtime_error(program + ": " + result.reason());
}

}  // namespace corvantis
