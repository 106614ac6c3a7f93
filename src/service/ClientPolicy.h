#pragma once

#include <sys/types.h>

#include <optional>

#include "SeatState.h"
#include "service/ServiceMessages.h"

namespace corvantis::ClientPolicy {

// Whether a peer may become the client: only a process of the active session's user on seat0, and
// only while no other client is connected. Nothing when it may; else why not.
std::optional<service::Refusal> refusal(uid_t peer, const SeatState& seat, bool clientConnected);

// What the service does for a connected client of `user` at this state of the seat: routes only while
// that user's session is in front and unlocked.
service::ServiceState stateFor(uid_t user, const SeatState& seat);

}  // namespace corvantis::ClientPolicy
