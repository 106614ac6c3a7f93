#include <cstdio>

#include "SelfTests.h"

int main(int argc, char** argv) {
    // Decided before anything of the application exists: the checks need no window, no device and
    // must never touch the user's configuration.
    if (corvantis::selfTestRequested(argc, argv)) {
        corvantis::runOfflineChecks();
        return 0;
    }
    std::puts("Corvantis: the window is not built yet; run with --self-test for the offline checks.");
    return 0;
}
