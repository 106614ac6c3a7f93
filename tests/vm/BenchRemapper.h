#pragma once

namespace corvantis::vmtest {

class GuestSession;

// The remapper process the latency bench measures: the tap and engine as the application runs them,
// with 50 rules that none of the typed keys matches. A line "stall" on its input keeps the main thread
// busy for 2 s. Runs until SIGTERM.
int runBenchRemapper(GuestSession& session);

}  // namespace corvantis::vmtest
