/*
 * Checks two decisions that ClientPolicy takes from a seat snapshot: whether a connecting peer is
 * refused, and which state an accepted client is in. The snapshot is passed in as a plain value,
 * so neither test needs a socket or a login manager. The cases also pin down that a locked screen
 * suspends the active user's client but does not refuse it.
 */
#include <gtest/gtest.h>

#include "ClientPolicy.h"

namespace corvantis {
namespace {

using service::Refusal;
using service::ServiceState;

constexpr uid_t alice = 1000;
constexpr uid_t bob = 1001;

struct Case {
    const char* name;
    SeatState seat;
    uid_t peer;
    bool connected;
    std::optional<Refusal> refusal;
};

TEST(ClientPolicyTest, OnlyTheActiveUsersFirstProgramIsServed) {
    const SeatState aliceInFront{true, alice, false};
    const Case cases[] = {
        {"the active user", aliceInFront, alice, false, std::nullopt},
        {"the active user, locked (served, but suspended)", {true, alice, true}, alice, false, std::nullopt},
        {"another user", aliceInFront, bob, false, Refusal::otherUser},
        {"root is nobody special", aliceInFront, 0, false, Refusal::otherUser},
        {"a second program of the active user", aliceInFront, alice, true, Refusal::anotherClient},
        {"no session in front (a greeter)", {true, std::nullopt, false}, alice, false, Refusal::otherUser},
        {"no login manager", SeatState{}, alice, false, Refusal::noSeat},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientPolicy::refusal(c.peer, c.seat, c.connected), c.refusal) << c.name;
}

// The lock counts only when the client's own user is in front. A default SeatState, where no login
// manager is known, gives otherSession and not a state of its own.
TEST(ClientPolicyTest, TheKeyboardsAreRoutedOnlyWhileTheClientsSessionIsInFrontAndUnlocked) {
    EXPECT_EQ(ClientPolicy::stateFor(alice, {true, alice, false}), ServiceState::serving);
    EXPECT_EQ(ClientPolicy::stateFor(alice, {true, alice, true}), ServiceState::locked);
    EXPECT_EQ(ClientPolicy::stateFor(alice, {true, bob, false}), ServiceState::otherSession);
    EXPECT_EQ(ClientPolicy::stateFor(alice, {true, std::nullopt, false}), ServiceState::otherSession);
    EXPECT_EQ(ClientPolicy::stateFor(alice, SeatState{}), ServiceState::otherSession);
}

}  // namespace
}  // namespace corvantis
