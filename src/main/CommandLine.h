#pragma once

#include <optional>

namespace corvantis {

// The options answered before any window, device or display exists: --help and --version print and
// end the program, an option nobody knows ends it with the usage. Qt's own options (-platform,
// -style, ...) pass on to the rest of the program, and so does --self-test, wherever it stands and
// whatever stands beside it.
//
// Returns the exit status when the program should end here, or nothing when it should go on.
std::optional<int> answerCommandLine(int argc, const char* const* argv);

}  // namespace corvantis
