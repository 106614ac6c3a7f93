#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvantis {

// Runs a framework's command-line tool: its standard output when it ran and exited with 0, nothing
// when it is missing or failed (the framework is not there or refused).
using InputSourceCommandRunner = std::function<std::optional<std::string>(
    const std::string& program, const std::vector<std::string>& arguments)>;

// The real runner: the program with its arguments (never a shell), through the bounded tool runner.
// A tool that hangs or prints without end is ended, its helpers with it, and the run throws
// std::runtime_error saying so ("ibus: the tool printed too much"), for the notice.
std::optional<std::string> runInputSourceCommand(const std::string& program,
                                                 const std::vector<std::string>& arguments);

}  // namespace corvantis
