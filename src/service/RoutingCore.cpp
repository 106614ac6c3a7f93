/*
 * Builds a router, typist and channel for each client and hangs them on a tap and virtual keyboard
 * that outlive it. The tap's callbacks hand events to the router, together with the channel that
 * takes their effects. Snapshot and focus are kept here, so the next start begins with the last
 * ones published. channel_ doubles as the running flag.
 */
#include "RoutingCore.h"

#include <utility>

namespace corvantis {

RoutingCore::RoutingCore()
    : RoutingCore(std::make_shared<VirtualKeyboard>(), [](std::shared_ptr<VirtualKeyboard> keyboard,
                                                          std::shared_ptr<const ModifierRoleBoard> roles) {
          EvdevTapOptions options;
          options.modifierRoles = std::move(roles);
          return std::make_unique<EvdevTap>(std::move(keyboard), options);
      }) {}

// roles_ is declared before tap_, so the board exists when the factory receives it.
RoutingCore::RoutingCore(std::shared_ptr<VirtualKeyboard> keyboard, TapFactory tap)
    : keyboard_(std::move(keyboard)), tap_(tap(keyboard_, roles_)) {
    tap_->keepKeyboardOpen(true);
}

RoutingCore::~RoutingCore() {
    stop();
}

void RoutingCore::publish(std::shared_ptr<const RouterSnapshot> snapshot) {
    snapshot_ = std::move(snapshot);
    if (router_)
        router_->publish(snapshot_);
}

void RoutingCore::publishFocus(RouterFocus focus) {
    focus_ = focus;
    if (router_)
        router_->publishFocus(focus_);
}

bool RoutingCore::start(int clientFd) {
    stop();
    router_ = std::make_unique<KeyRouter>();
    if (snapshot_)
        router_->publish(snapshot_);
    router_->publishFocus(focus_);
    typist_ = std::make_unique<Typist>(keyboard_, roles_, chords_);
    channel_ = std::make_unique<EffectChannel>(clientFd, *typist_);
    tap_->setReaderHook(channel_.get());
    // The callbacks hold plain references to both, so router and channel must live until the tap
    // has stopped calling.
    EffectChannel& channel = *channel_;
    KeyRouter& router = *router_;
    const bool installed = tap_->install(
        [&router, &channel](const KeyboardEvent& event) { return router.receive(event, channel); },
        [&channel] { channel.settle(); });
    if (installed)
        return true;
    channel_.reset();
    typist_.reset();
    router_.reset();
    return false;
}

void RoutingCore::stop() {
    if (!channel_)
        return;
    // The tap's remove() joins the reader, lets go of the grabs and releases every key it left down.
    tap_->remove();
    // Only with the reader joined may the objects its callbacks use go; the channel goes before
    // the typist it was given.
    router_.reset();
    // Carries the count over: 3 dropped earlier and 2 by this channel make dropped() 5 before and
    // after the stop.
    droppedBefore_ += channel_->dropped();
    tap_->setReaderHook(nullptr);
    channel_.reset();
    typist_.reset();
}

void RoutingCore::requestInputSwitch(std::uint64_t press) {
    if (channel_)
        channel_->requestInputSwitch(press);
}

std::uint64_t RoutingCore::dropped() const {
    return droppedBefore_ + (channel_ ? channel_->dropped() : 0);
}

}  // namespace corvantis
