/*
 * Pure decisions over a seat snapshot: the first check that fails names the refusal, so a wrong
 * user hears otherUser even while another client is connected.
 */
#include "ClientPolicy.h"

namespace corvantis::ClientPolicy {

std::optional<service::Refusal> refusal(uid_t peer, const SeatState& seat, bool clientConnected) {
    if (!seat.known)
        return service::Refusal::noSeat;
    // With nobody in front, activeUser is empty and unequal to any uid.
    if (seat.activeUser != peer)
        return service::Refusal::otherUser;
    if (clientConnected)
        return service::Refusal::anotherClient;
    return std::nullopt;
}

service::ServiceState stateFor(uid_t user, const SeatState& seat) {
    if (!seat.known || seat.activeUser != user)
        return service::ServiceState::otherSession;
    return seat.locked ? service::ServiceState::locked : service::ServiceState::serving;
}

}  // namespace corvantis::ClientPolicy
