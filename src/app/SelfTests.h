#pragma once

namespace corvantis {

// The offline checks of `corvantis --self-test`: the rule policy, media labels, configuration
// persistence and validation, then the engine's routing and recording. Writes "PASS: " lines to
// standard output; at the first failure writes a "FAIL: " line to standard error and ends the
// process with status 1. Returns only after every check passed and the summary was written.
// Touches no device, no window and no file of the user's.
void runOfflineChecks();

// Whether an argument after the program name is exactly "--self-test".
bool selfTestRequested(int argc, const char* const* argv);

}  // namespace corvantis
