#pragma once

#include <string>

#include "CheckList.h"
#include "GuestSession.h"
#include "KeyStream.h"
#include "PhysicalKeyboard.h"
#include "ServiceGuest.h"

namespace corvantis::vmtest {

// What the input service gives and keeps: only it reads the keyboards and types; only the user in
// front, with one program, is served; a lock or a switch to another session gives the plain keyboard
// back at once and tells the program nothing; a stopped program does not stop the typing. Runs with
// the checks' own program connected and listening.
class ServiceChecks {
  public:
    struct Parts {
        GuestSession& session;
        CheckList& checks;
        ServiceGuest& service;
        PhysicalKeyboard& keyboard;
        KeyStream& direct;
        KeyStream& output;
        std::string self;
    };

    explicit ServiceChecks(Parts parts) : p_(parts) {}
    void run();

  private:
    void seatUserCannotReadOrType();
    void othersAreRefused();
    void suspendedFor(const std::string& name, const std::string& away, const std::string& back);
    void stoppedProgramStillTypes();
    bool relisten();

    Parts p_;
};

}  // namespace corvantis::vmtest
