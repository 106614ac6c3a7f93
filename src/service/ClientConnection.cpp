/*
 * Serves one program connected to the input service: it reads messages from the socket, decodes
 * them and passes the results to the routing core. The first message has to be a matching hello;
 * after that, a handler returning false ends the connection. Rules arrive in parts and are
 * collected here, and they reach the core only when a routing state names their generation. Focus
 * is kept as well, because it has to be translated again for each rule list. Outgoing messages are
 * sent at once where possible and otherwise wait in the outbox until the socket is writable.
 */
#include "ClientConnection.h"

#include <poll.h>
#include <unistd.h>

#include <utility>

#include "input/ModifierRole.h"
#include "input/ModifierRoleMap.h"
#include "service/ServiceCodec.h"

namespace corvantis {
namespace {

Rule ruleOf(const service::WireRule& wire) {
    Rule rule;
    rule.id = wire.id;
    rule.name.clear();
    rule.enabled = wire.enabled;
    rule.trigger = wire.trigger;
    rule.action = wire.action;
    rule.output = wire.output;
    rule.applications = wire.applications;
    return rule;
}

}  // namespace

ClientConnection::ClientConnection(int fd, service::PeerCredentials peer, RoutingCore& core,
                                   DeviceLister devices, QObject* parent)
    : QObject(parent),
      fd_(fd),
      peer_(peer),
      core_(core),
      devices_(std::move(devices)),
      readNotifier_(fd, QSocketNotifier::Read),
      writeNotifier_(fd, QSocketNotifier::Write),
      buffer_(service::maxMessageSize) {
    // A socket is writable nearly all the time, so this notifier runs only while the outbox holds
    // something; otherwise it would wake the event loop constantly.
    writeNotifier_.setEnabled(false);
    connect(&readNotifier_, &QSocketNotifier::activated, this, &ClientConnection::readable);
    connect(&writeNotifier_, &QSocketNotifier::activated, this, &ClientConnection::flushOutbox);
    listingTimer_.setSingleShot(true);
    connect(&listingTimer_, &QTimer::timeout, this, &ClientConnection::listDevicesNow);
}

ClientConnection::~ClientConnection() {
    // The notifiers are members and outlive this body, so they must stop watching the descriptor
    // before it is closed and its number can be reused.
    readNotifier_.setEnabled(false);
    writeNotifier_.setEnabled(false);
    ::close(fd_);
}

bool ClientConnection::hungUp() const {
    if (ended_)
        return true;
    // No events are requested because poll() reports POLLHUP and POLLERR regardless. The zero
    // timeout keeps this from blocking, and no message is consumed.
    pollfd state{fd_, 0, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

void ClientConnection::send(std::span<const std::uint8_t> message) {
    if (ended_ || message.empty())
        return;
    // A direct send is allowed only with an empty outbox, or this message would overtake those
    // waiting. When the socket would block, the message falls through to the queue.
    if (outbox_.empty()) {
        const auto result = service::sendMessage(fd_, message);
        if (result == service::SendResult::sent)
            return;
        if (result == service::SendResult::failed) {
            end();
            return;
        }
    }
    // A program that reads nothing keeps only the newest control messages.
    if (outbox_.size() == outboxLimit)
        outbox_.pop_front();
    outbox_.emplace_back(message.begin(), message.end());
    writeNotifier_.setEnabled(true);
}

void ClientConnection::flushOutbox() {
    while (!outbox_.empty()) {
        // A message leaves the queue only once it is sent. If the socket would block, it stays in
        // front and the notifier stays on, so the next activation resumes there.
        const auto result = service::sendMessage(fd_, outbox_.front());
        if (result == service::SendResult::wouldBlock)
            return;
        if (result == service::SendResult::failed) {
            end();
            return;
        }
        outbox_.pop_front();
    }
    writeNotifier_.setEnabled(false);
}

void ClientConnection::readable() {
    // A bounded number of messages per turn, so one chatty program cannot hold the loop.
    for (int i = 0; i < 64 && !ended_; ++i) {
        std::size_t size = 0;
        switch (service::receiveMessage(fd_, buffer_, size)) {
            case service::ReceiveResult::message:
                // The span points into buffer_, which the next receive overwrites, so handlers
                // must copy what they keep.
                if (!handle(std::span(buffer_).first(size)))
                    end();
                break;
            case service::ReceiveResult::wouldBlock:
                return;
            case service::ReceiveResult::closed:
            case service::ReceiveResult::failed:
            case service::ReceiveResult::oversized:
                end();
                return;
        }
    }
}

void ClientConnection::end() {
    if (ended_)
        return;
    // Set before gone() is emitted, so the signal goes out once and a listener that calls send()
    // or hungUp() already sees the connection as over. The callers still touch this object
    // afterwards, so a directly connected listener must not delete it on the spot. The descriptor
    // stays open until the destructor.
    ended_ = true;
    readNotifier_.setEnabled(false);
    writeNotifier_.setEnabled(false);
    listingTimer_.stop();
    emit gone();
}

bool ClientConnection::handle(std::span<const std::uint8_t> message) {
    const auto header = service::readHeader(message);
    if (!header)
        return false;
    // Until the greeting succeeds, any other message or another protocol version ends the
    // connection. A second hello lands in the default case below and ends it too.
    if (!greeted_) {
        service::Hello hello;
        if (header->type != service::MessageType::hello || !service::decode(header->payload, hello) ||
            hello.version != service::protocolVersion)
            return false;
        greeted_ = true;
        emit greetedNow();
        return true;
    }
    switch (header->type) {
        case service::MessageType::rulesBegin:
            return takeRulesBegin(header->payload);
        case service::MessageType::rulesPart:
            return takeRulesPart(header->payload);
        case service::MessageType::routingState:
            return takeRoutingState(header->payload);
        case service::MessageType::modifierRoles:
            return takeRoles(header->payload);
        case service::MessageType::chords:
            return takeChords(header->payload);
        case service::MessageType::listDevices:
            return takeListDevices(header->payload);
        case service::MessageType::focus:
            return takeFocus(header->payload);
        case service::MessageType::typeInputSwitch: {
            service::TypeInputSwitch request;
            if (!service::decode(header->payload, request))
                return false;
            core_.requestInputSwitch(request.press);
            return true;
        }
        default:
            return false;
    }
}

bool ClientConnection::takeRulesBegin(std::span<const std::uint8_t> payload) {
    service::RulesBegin begin;
    if (!service::decode(payload, begin))
        return false;
    // A new list discards whatever part of an earlier one had been collected. rules_ keeps the
    // last complete list until the new one is whole.
    incomingGeneration_ = begin.generation;
    incomingCount_ = begin.count;
    incoming_.clear();
    incoming_.reserve(begin.count);
    // No part needs to follow an empty list, so it is complete right away.
    if (begin.count == 0)
        rules_ = std::make_shared<const RuleSet>(std::vector<Rule>{}, begin.generation);
    return true;
}

bool ClientConnection::takeRulesPart(std::span<const std::uint8_t> payload) {
    service::RulesPart part;
    // With 300 rules announced, parts of 200 and 100 complete the list, while a second part of 101
    // is refused, as is one from another generation.
    if (!service::decode(payload, part) || part.generation != incomingGeneration_ ||
        incoming_.size() + part.rules.size() > incomingCount_)
        return false;
    for (const auto& rule : part.rules)
        incoming_.push_back(ruleOf(rule));
    if (incoming_.size() == incomingCount_)
        rules_ = std::make_shared<const RuleSet>(std::exchange(incoming_, {}), incomingGeneration_);
    return true;
}

// The settings take effect with the rule list they name, which must have arrived whole before them.
bool ClientConnection::takeRoutingState(std::span<const std::uint8_t> payload) {
    service::RoutingState state;
    if (!service::decode(payload, state))
        return false;
    // A program that has sent no rules may still set pause or recording: generation 0 then stands
    // for an empty list.
    if (!rules_ && state.generation == 0)
        rules_ = std::make_shared<const RuleSet>(std::vector<Rule>{}, 0);
    if (!rules_ || rules_->generation() != state.generation)
        return false;
    auto snapshot = std::make_shared<RouterSnapshot>();
    snapshot->rules = rules_;
    snapshot->paused = state.paused;
    snapshot->monitoring = state.monitoring;
    snapshot->recording = state.recording;
    snapshot->panicsSeen = state.panicsSeen;
    snapshot->focus = focusIn(*rules_);
    // Copied out first, because the snapshot is moved away in the next call.
    const RouterFocus focus = snapshot->focus;
    core_.publish(std::move(snapshot));
    core_.publishFocus(focus);
    // Focus slots are numbered by a particular rule list, so takeFocus() has to use the one the
    // core is routing with, not a newer one in rules_ that no routing state has named yet.
    published_ = rules_;
    return true;
}

// A focus that comes before any rules counts in the rules that come next.
bool ClientConnection::takeFocus(std::span<const std::uint8_t> payload) {
    if (!service::decode(payload, focus_))
        return false;
    if (published_)
        core_.publishFocus(focusIn(*published_));
    return true;
}

RouterFocus ClientConnection::focusIn(const RuleSet& rules) const {
    const std::uint32_t slot = rules.slotOf(focus_.applications);
    // A slot that does not fit in 16 bits becomes 0. A bare cast would turn 70000 into 4464, which
    // is a different slot.
    return RouterFocus{
        .change = focus_.change,
        .slot = static_cast<std::uint16_t>(slot <= UINT16_MAX ? slot : 0),
        .ruleSet = static_cast<std::uint16_t>(rules.serial()),
    };
}

bool ClientConnection::takeRoles(std::span<const std::uint8_t> payload) {
    service::ModifierRoles message;
    if (!service::decode(payload, message))
        return false;
    auto roles = std::make_shared<ModifierRoleMap>();
    for (unsigned code = 0; code < message.roles.size() && code < ModifierRoleMap::codeCount; ++code) {
        // Checked before the cast to the enum. One bad value refuses the whole message, and since
        // setRoles() comes after the loop, the core keeps the roles it had.
        if (message.roles[code] >= modifierRoleCount)
            return false;
        roles->set(code, static_cast<ModifierRole>(message.roles[code]));
    }
    core_.setRoles(std::move(roles));
    return true;
}

bool ClientConnection::takeChords(std::span<const std::uint8_t> payload) {
    service::Chords message;
    if (!service::decode(payload, message))
        return false;
    // Each message builds a fresh table, so an action it leaves out ends up without a chord
    // instead of keeping its old one.
    auto table = std::make_shared<ChordTable>();
    for (const auto& [action, chord] : message.actions)
        table->actions[action] = chord;
    table->inputSwitch = message.inputSwitch;
    core_.setChords(std::move(table));
    return true;
}

bool ClientConnection::takeListDevices(std::span<const std::uint8_t> payload) {
    service::ListDevices request;
    if (!service::decode(payload, request))
        return false;
    // A newer request replaces one still waiting, so a burst gets a single answer carrying the
    // latest request number.
    listingRequest_ = request.request;
    const auto next = lastListing_ + listingInterval;
    const auto now = std::chrono::steady_clock::now();
    // Listings are spaced by listingInterval. Were that one second, a request 300 ms after the
    // last listing would wait about 700 ms. A timer already running is left alone, so repeated
    // requests cannot keep pushing the answer back.
    if (now >= next)
        listDevicesNow();
    else if (!listingTimer_.isActive())
        listingTimer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(next - now));
    return true;
}

void ClientConnection::listDevicesNow() {
    if (!listingRequest_ || ended_)
        return;
    lastListing_ = std::chrono::steady_clock::now();
    service::Devices answer;
    // Taking the request out of the member means it is answered only once.
    answer.request = *std::exchange(listingRequest_, std::nullopt);
    answer.devices = devices_();
    if (answer.devices.size() > service::maxDevices)
        answer.devices.resize(service::maxDevices);
    std::vector<std::uint8_t> message(service::maxMessageSize);
    // A list too long for one message is cut until it fits.
    std::size_t size = 0;
    // Devices are dropped from the end, one per attempt. If even an empty list encodes to 0 bytes,
    // the loop still stops and send() ignores the empty message.
    while ((size = service::encode(answer, message)) == 0 && !answer.devices.empty())
        answer.devices.pop_back();
    send(std::span(message).first(size));
}

}  // namespace corvantis
