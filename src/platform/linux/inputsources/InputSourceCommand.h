#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvantis {

// Runs a framework's command-line tool: its standard output when it ran and exited with 0.
using InputSourceCommandRunner = std::function<std::optional<std::string>(
    const std::string& program, const std::vector<std::string>& arguments)>;

// The real runner: the program with its arguments (never a shell), bounded by a short time limit
// because input-source switching runs on the main thread.
std::optional<std::string> runInputSourceCommand(const std::string& program,
                                                 const std::vector<std::string>& arguments);

}  // namespace corvantis
