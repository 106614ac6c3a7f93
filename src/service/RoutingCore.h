#pragma once

#include <functional>
#include <memory>

#include "ChordTable.h"
#include "EffectChannel.h"
#include "KeyRouter.h"
#include "RouterSnapshot.h"
#include "Typist.h"
#include "input/EvdevTap.h"
#include "input/ModifierRoleBoard.h"
#include "input/VirtualKeyboard.h"

namespace corvantis {

// The keyboards, held for one client: the tap's reader routes every key with the router against the
// snapshot the client published, types what the rules type, and sends their effects to the client.
// Main thread API; the routing itself runs on the reader thread.
class RoutingCore {
  public:
    using TapFactory = std::function<std::unique_ptr<EvdevTap>(std::shared_ptr<VirtualKeyboard>,
                                                               std::shared_ptr<const ModifierRoleBoard>)>;

    // The real devices: /dev/input and /dev/uinput.
    RoutingCore();
    // Devices from elsewhere (tests).
    RoutingCore(std::shared_ptr<VirtualKeyboard> keyboard, TapFactory tap);
    ~RoutingCore();

    RoutingCore(const RoutingCore&) = delete;
    RoutingCore& operator=(const RoutingCore&) = delete;

    // Grabs the keyboards for the client at `clientFd`. False, holding nothing, when the virtual
    // keyboard cannot be made.
    bool start(int clientFd);
    // Lets go of every grab and releases every key held on the virtual keyboard, which stays for the
    // next start (a desktop sees no keyboard come and go at every lock or restart of the program).
    // When it returns, the reader has stopped.
    void stop();
    bool running() const { return channel_ != nullptr; }

    // What the router follows from the next event on; any time (kept for the next start while stopped).
    void publish(std::shared_ptr<const RouterSnapshot> snapshot);
    // The focused application in the published rules' slots (KeyRouter::publishFocus); likewise kept.
    void publishFocus(RouterFocus focus);
    void setRoles(std::shared_ptr<const ModifierRoleMap> roles) { roles_->publish(std::move(roles)); }
    void setChords(std::shared_ptr<const ChordTable> chords) { chords_.publish(std::move(chords)); }
    void requestInputSwitch(std::uint64_t press);
    std::uint64_t dropped() const;

    // The tap, for the device list (which holds nothing while stopped).
    const EvdevTap& tap() const { return *tap_; }

  private:
    std::shared_ptr<VirtualKeyboard> keyboard_;
    std::shared_ptr<ModifierRoleBoard> roles_ = std::make_shared<ModifierRoleBoard>();
    ChordBoard chords_;
    std::shared_ptr<const RouterSnapshot> snapshot_;
    RouterFocus focus_;
    // Made afresh at every start: what a router decided on its own (an emergency pause, a recording it
    // ended) belongs to the client and the session it routed for.
    std::unique_ptr<KeyRouter> router_;
    std::unique_ptr<EvdevTap> tap_;
    std::unique_ptr<Typist> typist_;
    std::unique_ptr<EffectChannel> channel_;
    std::uint64_t droppedBefore_ = 0;
};

}  // namespace corvantis
