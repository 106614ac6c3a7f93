#pragma once

#include <string>

#include "CheckList.h"

namespace corvantis::vmtest {

// What a hostile machine does to a process that holds the keyboards: job-control stops (Ctrl+Z in its
// terminal), a termination request, and a keyboard that another program held at start and gives up
// later. Each runs the tap in a child process (the --tap-child mode) against real evdev. Needs the
// keyboards free: run after every check that runs the tap in this process.
class SignalChecks {
  public:
    SignalChecks(CheckList& checks, std::string self);
    void run();

  private:
    void stopSignalsAreIgnored();
    void heldKeyboardIsTakenOnceFreed();

    CheckList& checks_;
    std::string self_;
};

}  // namespace corvantis::vmtest
