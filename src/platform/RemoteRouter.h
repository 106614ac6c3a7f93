#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RoutedEffect.h"
#include "Rule.h"

namespace corvantis {

// What a router follows: the selected profile's rules, told apart from earlier lists by their
// generation, and the program's switches.
struct RoutingSettings {
    const std::vector<Rule>* rules = nullptr;
    std::uint64_t generation = 0;
    bool paused = false;
    bool monitoring = false;
    std::uint64_t recording = 0;
    std::uint64_t panicsSeen = 0;
};

// The keyboards are routed by another process (the input service), which also types what the rules
// type. The program publishes what the router follows and hears what it decided. Main thread.
class RemoteRouter {
  public:
    enum class State {
        // Not installed, or no service listens.
        unavailable,
        // Connected; the service has not answered yet.
        connecting,
        // Routing this session's keys.
        serving,
        // Connected, but the session is locked or another session is in front: the keyboards are
        // plain until this session is back.
        locked,
        otherSession,
        // Refused: the service serves only the user of the active session on seat0, one program at a
        // time, in its own protocol version, and only when the login manager says who is at the seat.
        refusedOtherUser,
        refusedAnotherClient,
        refusedVersion,
        refusedNoSeat,
        // The service went away; trying again.
        lost,
    };
    using EffectHandler = std::function<void(const RoutedEffect&)>;

    virtual ~RemoteRouter() = default;

    // Sends what differs from what the service has.
    virtual void publish(const RoutingSettings& settings) = 0;
    // The focused application from the next key on, by the ids its window goes by (the best first),
    // numbered by the program's count of focus changes (RouterFocus::change).
    virtual void publishFocus(std::uint32_t change, const std::vector<std::string>& applications) = 0;
    virtual void onEffect(EffectHandler handler) = 0;
    virtual State state() const = 0;
    // The service can type (it made its virtual keyboard).
    virtual bool canType() const = 0;
    // Called on the main thread after every change of state() or canType().
    virtual void onStateChanged(std::function<void()> changed) = 0;
    // Effects the service dropped because the program did not take them in time.
    virtual std::uint64_t droppedEffects() const = 0;
};

}  // namespace corvantis
