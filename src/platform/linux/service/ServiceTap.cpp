/*
 * Connects the program to the input service over a socket, pushes what routing needs and turns the
 * answers into state changes, effects and device lists. connectNow opens the socket, says hello
 * and sends everything stored; later changes go out through the same send functions. Incoming
 * datagrams pass from readable to handle, which updates the state or calls the handlers. Socket
 * notifiers and a timer drive reading, queued writing and reconnecting on the event loop.
 * sendMutex_ covers changes of fd_, the noted toggle presses and the chords, because
 * typeInputSwitch uses all three under that lock.
 */
#include "service/ServiceTap.h"

#include <unistd.h>

#include <QPointer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "input/EvdevDeviceInventory.h"
#include "input/ModifierRoleMap.h"
#include "service/ServiceCodec.h"
#include "service/ServiceSocket.h"

namespace corvantis {
namespace {

// The actions whose keystrokes the service types for the session.
constexpr std::array kTypedActions{Action::copy,      Action::paste,          Action::cut,
                                   Action::undo,      Action::redo,           Action::selectAll,
                                   Action::spotlight, Action::missionControl, Action::showDesktop};

service::WireRule wireRule(const Rule& rule) {
    return service::WireRule{rule.id,     rule.enabled, rule.trigger,
                             rule.action, rule.output,  rule.applications};
}

RemoteRouter::State stateOf(service::ServiceState state) {
    switch (state) {
        case service::ServiceState::serving:
            return RemoteRouter::State::serving;
        case service::ServiceState::locked:
            return RemoteRouter::State::locked;
        case service::ServiceState::otherSession:
            return RemoteRouter::State::otherSession;
    }
    // Only a value outside the enumeration gets here; without a default case, compilers can warn
    // when a new state is not mapped.
    return RemoteRouter::State::lost;
}

RemoteRouter::State stateOf(service::Refusal refusal) {
    switch (refusal) {
        case service::Refusal::otherUser:
            return RemoteRouter::State::refusedOtherUser;
        case service::Refusal::anotherClient:
            return RemoteRouter::State::refusedAnotherClient;
        case service::Refusal::version:
            return RemoteRouter::State::refusedVersion;
        case service::Refusal::noSeat:
            return RemoteRouter::State::refusedNoSeat;
    }
    return RemoteRouter::State::refusedVersion;
}

}  // namespace

ServiceTap::ServiceTap(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), buffer_(service::maxMessageSize) {
    if (options_.socketPath.empty())
        options_.socketPath = service::socketPath();
    reconnect_.setSingleShot(true);
    // A failed try books the next one, until scheduleReconnect finds the attempts used up.
    connect(&reconnect_, &QTimer::timeout, this, [this] {
        if (installed_ && fd_ < 0 && !connectNow())
            scheduleReconnect();
    });
    if (options_.shortcuts) {
        // The shortcuts may outlive this object; the QPointer turns a late call into nothing.
        options_.shortcuts->onChanged([tap = QPointer<ServiceTap>(this)] {
            if (tap)
                tap->sendChords();
        });
    }
    if (options_.roles) {
        // Published on the layout's worker thread; sent from this one.
        options_.roles->onPublish(
            [this] { QMetaObject::invokeMethod(this, &ServiceTap::sendRoles, Qt::QueuedConnection); });
    }
}

ServiceTap::~ServiceTap() {
    // The hook captures a bare `this`, so it is taken off before anything is torn down.
    if (options_.roles)
        options_.roles->onPublish(nullptr);
    // Nobody is to be called back while the connection closes.
    stateListeners_.clear();
    effectHandler_ = nullptr;
    remove();
}

void ServiceTap::onStateChanged(std::function<void()> changed) {
    stateListeners_.push_back(std::move(changed));
}

// Starts from a clean slate, dropping any earlier connection. True means only that the socket
// connected: whether the service accepts this program arrives later as a welcome or a refusal. A
// failure here is final and books no reconnect.
bool ServiceTap::install(Handler, Settled) {
    remove();
    installed_ = true;
    attempts_ = 0;
    if (connectNow())
        return true;
    installed_ = false;
    return false;
}

// Asked for by the owner, who knows: the listeners are not told.
void ServiceTap::remove() {
    installed_ = false;
    reconnect_.stop();
    // disconnect() reports through stateListeners_, so the list is set aside during the call and
    // put back after it. The state still changes, only silently.
    auto listeners = std::exchange(stateListeners_, {});
    disconnect(State::unavailable);
    stateListeners_ = std::move(listeners);
}

bool ServiceTap::connectNow() {
    const int fd = service::connectTo(options_.socketPath);
    if (fd < 0) {
        // install() sets attempts_ to 0, so its own failure reads as unavailable; a failed retry
        // has attempts_ of at least 1 and stays lost.
        setState(installed_ && attempts_ > 0 ? State::lost : State::unavailable, false);
        return false;
    }
    {
        // Presses noted on an earlier connection must not be spent on this one, so they go in the
        // same locked step that publishes the new descriptor.
        std::lock_guard guard(sendMutex_);
        fd_ = fd;
        toggles_.clear();
    }
    readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &ServiceTap::readable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    // An idle socket is nearly always writable and would wake the event loop without end, so this
    // stays off until send() has queued something.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &ServiceTap::flushOutbox);
    // The new peer knows nothing yet. Without clearing these marks, sendRules, sendRoutingState
    // and sendFocus would take their data as delivered and return early.
    rulesSent_ = false;
    routingSent_.reset();
    focusSent_ = false;
    // A device request left unanswered by the last connection would otherwise block requestDevices
    // for good.
    devicesAnswered_ = devicesAsked_;
    devicesAt_ = {};
    setState(State::connecting, false);
    std::array<std::uint8_t, service::headerSize + 8> hello{};
    // Hello has to be the first message of a connection. The rest follows at once, without waiting
    // for the welcome.
    send(std::span(hello).first(service::encode(service::Hello{}, hello)));
    sendEverything();
    return true;
}

void ServiceTap::disconnect(State state) {
    // The notifiers watch the descriptor, so they go before it is closed.
    readNotifier_.reset();
    writeNotifier_.reset();
    // Queued messages can be dropped because connectNow sends the full current state again.
    outbox_.clear();
    {
        std::lock_guard guard(sendMutex_);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        toggles_.clear();
    }
    setState(state, false);
}

void ServiceTap::scheduleReconnect() {
    if (!installed_ || attempts_ >= reconnectAttempts)
        return;
    // 250 ms, then twice as long each time: a service restarted by its socket is back in well under
    // a second, and one that is gone costs a few wake-ups, not one every so often for ever.
    reconnect_.start(std::chrono::milliseconds(250 << attempts_));
    // With attempts_ at 0, 1 and 2 the waits are 250, 500 and 1000 ms. Only a welcome or a new
    // install() resets the count, so a service that accepts and then hangs up at once still uses
    // up the attempts.
    ++attempts_;
}

void ServiceTap::setState(State state, bool canType) {
    if (state == state_ && canType == canType_)
        return;
    // Both values are stored before the listeners run, so a listener that asks for the state gets
    // the new one.
    state_ = state;
    canType_ = canType;
    for (const auto& listener : stateListeners_)
        listener();
}

void ServiceTap::readable() {
    // One activation reads at most 64 datagrams, so a busy service cannot hold up the event loop;
    // the notifier fires again while data is left. fd_ is checked each round because handling a
    // message can end the connection.
    for (int i = 0; i < 64 && fd_ >= 0; ++i) {
        std::size_t size = 0;
        switch (service::receiveMessage(fd_, buffer_, size)) {
            case service::ReceiveResult::message:
                // A message that does not follow the protocol ends the connection, and no
                // reconnect is booked for it.
                if (!handle(std::span(buffer_).first(size))) {
                    disconnect(State::lost);
                    return;
                }
                break;
            case service::ReceiveResult::wouldBlock:
                return;
            case service::ReceiveResult::closed:
            case service::ReceiveResult::failed:
            case service::ReceiveResult::oversized:
                // A refusal has been read already and set the state; anything else is a loss.
                if (state_ == State::connecting || state_ == State::serving || state_ == State::locked ||
                    state_ == State::otherSession) {
                    disconnect(State::lost);
                    scheduleReconnect();
                } else {
                    // Passing the current state keeps the reason for a refusal visible after the
                    // socket is closed.
                    disconnect(state_);
                }
                return;
        }
    }
}

bool ServiceTap::handle(std::span<const std::uint8_t> message) {
    const auto header = service::readHeader(message);
    if (!header)
        return false;
    switch (header->type) {
        case service::MessageType::welcome: {
            service::Welcome welcome;
            if (!service::decode(header->payload, welcome))
                return false;
            // The service has accepted this program, so a later loss starts again at the shortest
            // wait.
            attempts_ = 0;
            setState(stateOf(welcome.state), welcome.canType);
            return true;
        }
        case service::MessageType::refused: {
            service::Refused refused;
            if (!service::decode(header->payload, refused))
                return false;
            // Asking again would not change a refusal, so this stops scheduleReconnect. The socket
            // stays open until the service closes it, which readable() then sees.
            installed_ = false;
            setState(stateOf(refused.reason), false);
            return true;
        }
        case service::MessageType::status: {
            service::Status status;
            if (!service::decode(header->payload, status))
                return false;
            dropped_ = status.droppedEffects;
            setState(stateOf(status.state), status.canType);
            return true;
        }
        case service::MessageType::effects:
            handleEffects(header->payload);
            return true;
        case service::MessageType::devices: {
            service::Devices answer;
            if (!service::decode(header->payload, answer))
                return false;
            devices_ = std::move(answer.devices);
            // Matching this to devicesAsked_ is what lets requestDevices ask again.
            devicesAnswered_ = answer.request;
            devicesAt_ = std::chrono::steady_clock::now();
            if (devicesChanged_)
                devicesChanged_();
            return true;
        }
        default:
            return false;
    }
}

void ServiceTap::handleEffects(std::span<const std::uint8_t> payload) {
    service::Effects effects;
    if (!service::decode(payload, effects))
        return;
    dropped_ = effects.dropped;
    for (const auto& effect : effects.effects) {
        // The press is noted before the handler runs, so the handler can already ask for the
        // input-switch chord.
        if (effect.kind == RoutedEffect::Kind::action)
            noteToggle(effect);
        if (effectHandler_)
            effectHandler_(effect);
    }
}

// A toggle press may need the desktop's input-switch chord, which the program asks for once it knows.
void ServiceTap::noteToggle(const RoutedEffect& effect) {
    // An effect names its rule by index, which means something only within the list of its
    // generation. Effects routed under the previous list can still arrive after a new one was
    // published, so both lists are searched.
    for (const auto& [generation, rules] : recentRules_) {
        if (generation != effect.generation || effect.ruleIndex >= rules.size())
            continue;
        if (rules[effect.ruleIndex].action != Action::inputToggle)
            return;
        std::lock_guard guard(sendMutex_);
        toggles_.push_back({effect.press, std::chrono::steady_clock::now()});
        // Only the newest eight presses are kept, so presses nobody asks a chord for cannot pile
        // up.
        while (toggles_.size() > 8)
            toggles_.pop_front();
        return;
    }
}

bool ServiceTap::typeInputSwitch(const KeyChord& chord) {
    std::lock_guard guard(sendMutex_);
    if (fd_ < 0)
        return false;
    const auto now = std::chrono::steady_clock::now();
    // The newest press stands for the presses merged into one switch; older ones are spent with it.
    std::optional<std::uint64_t> press;
    // Age counts from when the effect arrived here, not from the key press itself. Only the newest
    // press is tested: if that one is too old, the others are older still.
    if (!toggles_.empty() && now - toggles_.back().at <= toggleFreshness)
        press = toggles_.back().press;
    // Spent even when too old, so a second call without a new toggle press returns false.
    toggles_.clear();
    if (!press)
        return false;
    std::array<std::uint8_t, 1024> message{};
    // The service types the chord it was last told, so a changed one has to reach it before the
    // request to type.
    if (inputSwitch_ != chord) {
        inputSwitch_ = chord;
        const std::size_t size = service::encode(service::Chords{chords_, inputSwitch_}, message);
        if (service::sendMessage(fd_, std::span(message).first(size)) != service::SendResult::sent)
            return false;
    }
    const std::size_t size = service::encode(service::TypeInputSwitch{*press}, message);
    return service::sendMessage(fd_, std::span(message).first(size)) == service::SendResult::sent;
}

void ServiceTap::publish(const RoutingSettings& settings) {
    // The generation alone decides whether the list is new: changed rules under the same number
    // are not picked up. Null rules keep the stored list and update only the routing state.
    if (settings.rules && settings.generation != generation_) {
        generation_ = settings.generation;
        rules_.clear();
        rules_.reserve(settings.rules->size());
        for (const auto& rule : *settings.rules)
            rules_.push_back(wireRule(rule));
        recentRules_.emplace_back(generation_, rules_);
        // The current list and the one before it stay, for noteToggle to look up effects still on
        // their way.
        while (recentRules_.size() > 2)
            recentRules_.erase(recentRules_.begin());
        rulesSent_ = false;
    }
    routing_ = service::RoutingState{generation_, settings.paused, settings.monitoring, settings.recording,
                                     settings.panicsSeen};
    if (fd_ >= 0) {
        // The rules go first, because the routing state that names their generation is what puts
        // them into effect.
        sendRules();
        sendRoutingState();
    }
}

// An id no rule can name (empty, or longer than a rule's may be) is left out, as are ids past the most
// a rule names: the service would refuse the message.
void ServiceTap::publishFocus(std::uint32_t change, const std::vector<std::string>& applications) {
    service::Focus focus{change, {}};
    for (const auto& id : applications) {
        if (focus.applications.size() == service::maxApplications)
            break;
        if (!id.empty() && id.size() <= service::maxApplicationId)
            focus.applications.push_back(id);
    }
    if (focus.applications == focus_.applications && focusSent_)
        return;
    // Stored even without a connection; focusSent_ stays false until sendFocus gets it out, at the
    // latest from connectNow.
    focus_ = std::move(focus);
    focusSent_ = false;
    sendFocus();
}

void ServiceTap::sendEverything() {
    sendRoles();
    sendChords();
    sendRules();
    sendRoutingState();
    sendFocus();
}

void ServiceTap::sendFocus() {
    if (fd_ < 0 || focusSent_)
        return;
    // Sized for the largest focus publishFocus can store: maxApplications ids of maxApplicationId
    // bytes, each with two more bytes, plus room for the rest.
    std::array<std::uint8_t, 8 + service::maxApplications*(2 + service::maxApplicationId) + 64> message{};
    send(std::span(message).first(service::encode(focus_, message)));
    focusSent_ = true;
}

void ServiceTap::sendRules() {
    if (rulesSent_ || fd_ < 0)
        return;
    for (const auto& message : service::encodeRuleList(generation_, rules_))
        send(message);
    rulesSent_ = true;
    // A new list does nothing until a routing state follows, so forgetting the last one sent makes
    // sendRoutingState send again even if nothing in it changed.
    routingSent_.reset();
}

void ServiceTap::sendRoutingState() {
    if (fd_ < 0 || routingSent_ == routing_)
        return;
    std::array<std::uint8_t, 64> message{};
    send(std::span(message).first(service::encode(routing_, message)));
    routingSent_ = routing_;
}

void ServiceTap::sendRoles() {
    if (fd_ < 0)
        return;
    const auto roles = options_.roles ? options_.roles->current() : nullptr;
    // Without a published layout the positional map stands in, so the service still gets a role
    // for each key code.
    const ModifierRoleMap& map = roles ? *roles : ModifierRoleMap::positional();
    service::ModifierRoles message;
    for (unsigned code = 0; code < message.roles.size(); ++code)
        message.roles[code] = static_cast<std::uint8_t>(map.role(code));
    // The 12-byte header and 768 one-byte roles make 780 bytes.
    std::array<std::uint8_t, service::headerSize + service::modifierRoleCodes> encoded{};
    send(std::span(encoded).first(service::encode(message, encoded)));
}

std::vector<std::pair<Action, KeyChord>> ServiceTap::currentChords() const {
    std::vector<std::pair<Action, KeyChord>> chords;
    if (!options_.shortcuts)
        return chords;
    for (const Action action : kTypedActions) {
        // An action without a chord in this session is left out rather than sent empty.
        if (const auto chord = options_.shortcuts->chordFor(action))
            chords.emplace_back(action, *chord);
    }
    return chords;
}

void ServiceTap::sendChords() {
    if (fd_ < 0)
        return;
    std::array<std::uint8_t, 1024> message{};
    std::size_t size = 0;
    {
        // chords_ is kept because typeInputSwitch sends it again with a new switch chord. The lock
        // ends before send(), which may call disconnect(), and that takes sendMutex_ itself.
        std::lock_guard guard(sendMutex_);
        chords_ = currentChords();
        size = service::encode(service::Chords{chords_, inputSwitch_}, message);
    }
    send(std::span(message).first(size));
}

bool ServiceTap::keyboardHeldElsewhere() const {
    return std::any_of(devices_.begin(), devices_.end(), [](const InputDeviceStatus& device) {
        return device.detail == EvdevDeviceInventory::heldElsewhere;
    });
}

// A list asked for while another is on its way, or right after one came, would only repeat it (and
// whoever redraws from the answer would ask again at once).
void ServiceTap::requestDevices() {
    const auto now = std::chrono::steady_clock::now();
    if (fd_ < 0 || devicesAnswered_ != devicesAsked_ || now - devicesAt_ < std::chrono::seconds(1))
        return;
    // Raising devicesAsked_ marks the request as open until an answer carries the same number:
    // asking with 4 sends 5 and blocks further requests until 5 comes back.
    std::array<std::uint8_t, 32> message{};
    send(std::span(message).first(service::encode(service::ListDevices{++devicesAsked_}, message)));
}

void ServiceTap::send(std::span<const std::uint8_t> message) {
    // An encoder returns 0 for a message that does not fit, which arrives here as an empty span
    // and is not sent.
    if (fd_ < 0 || message.empty())
        return;
    // With messages already waiting, a direct send would overtake them, and the order matters:
    // hello first, rules before their routing state.
    if (outbox_.empty()) {
        const auto result = service::sendMessage(fd_, message);
        if (result == service::SendResult::sent)
            return;
        if (result == service::SendResult::failed)
            return;  // the read side hears of the end and says so
    }
    if (outbox_.size() == outboxLimit) {
        // A service that takes nothing for this long is as good as gone.
        disconnect(State::lost);
        scheduleReconnect();
        return;
    }
    // The span points into the caller's buffer, often on its stack, so the queue keeps its own
    // copy.
    outbox_.emplace_back(message.begin(), message.end());
    writeNotifier_->setEnabled(true);
}

void ServiceTap::flushOutbox() {
    while (!outbox_.empty()) {
        const auto result = service::sendMessage(fd_, outbox_.front());
        // The front message stays queued and the notifier stays on, so the next writable signal
        // resumes with the same message.
        if (result == service::SendResult::wouldBlock)
            return;
        outbox_.pop_front();
    }
    // Nothing is left to write, so the wake-ups stop until send() queues again.
    if (writeNotifier_)
        writeNotifier_->setEnabled(false);
}

}  // namespace corvantis
