#include "CommandLine.h"
#include "LinuxPlatform.h"
#include "SelfTests.h"
#include "WindowedProgram.h"

int main(int argc, char** argv) {
    if (const auto exitStatus = corvantis::answerCommandLine(argc, argv)) {
        return *exitStatus;
    }
    // Decided before anything of the application exists: the checks need no window, no device and
    // must never touch the user's configuration.
    if (corvantis::selfTestRequested(argc, argv)) {
        corvantis::runOfflineChecks();
        return 0;
    }
    return corvantis::runWindowedProgram(argc, argv, corvantis::makeLinuxPlatform);
}
