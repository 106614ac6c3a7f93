#pragma once

#include <sys/types.h>

#include <optional>

namespace corvantis {

// Who is in front at seat0, as the login manager says.
struct SeatState {
    // False until the login manager has answered (or when none runs): nobody is served then.
    bool known = false;
    // The user of the active session; nothing while no user session is active (a greeter, a switch
    // under way).
    std::optional<uid_t> activeUser;
    // The active session is locked: its keyboard belongs to the lock screen.
    bool locked = false;

    friend bool operator==(const SeatState&, const SeatState&) = default;
};

}  // namespace corvantis
