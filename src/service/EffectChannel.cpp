/*
 * Collects the router's effects in a fixed array while one event is routed, then turns them into a
 * single message for the program's socket. Settling also tells the typist of each fired rule,
 * before the message is sent. What the socket won't take waits in a backlog, which the reader's
 * poll loop drains through watch and ready. In the other direction, a small ring plus an eventfd
 * carries input-switch requests from the main thread to the typist.
 */
#include "EffectChannel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

#include "service/ServiceCodec.h"
#include "service/ServiceSocket.h"

namespace corvantis {
namespace {

// The switch has no default, so a compiler can warn when a new kind lacks a case; the return after
// it covers values outside the enumeration.
service::WireEffect::Kind wireKind(RouterEffect::Kind kind) {
    switch (kind) {
        case RouterEffect::Kind::action:
            return service::WireEffect::Kind::action;
        case RouterEffect::Kind::capture:
            return service::WireEffect::Kind::capture;
        case RouterEffect::Kind::cancelRecording:
            return service::WireEffect::Kind::cancelRecording;
        case RouterEffect::Kind::panic:
            return service::WireEffect::Kind::panic;
        case RouterEffect::Kind::interrupted:
            return service::WireEffect::Kind::interrupted;
        case RouterEffect::Kind::monitorKey:
            return service::WireEffect::Kind::monitorKey;
        case RouterEffect::Kind::monitorFlags:
            return service::WireEffect::Kind::monitorFlags;
    }
    return service::WireEffect::Kind::interrupted;
}

}  // namespace

EffectChannel::EffectChannel(int clientFd, Typist& typist)
    : fd_(clientFd), typist_(typist), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

EffectChannel::~EffectChannel() {
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

// Holds up to 64 effects per event; a 65th is counted in dropped_ and discarded, leaving the
// earlier ones intact.
void EffectChannel::push(RouterEffect&& effect) {
    if (pendingCount_ == pending_.size()) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    pending_[pendingCount_++] = std::move(effect);
}

void EffectChannel::toWire(const RouterEffect& effect, service::WireEffect& wire) {
    // The slots of wire_ are reused from batch to batch, so clearing first keeps an old generation
    // or press number out of an effect that sets none.
    wire = service::WireEffect{};
    wire.kind = wireKind(effect.kind);
    wire.trigger = effect.trigger;
    wire.flags = effect.flags;
    wire.recording = effect.recording;
    wire.time = effect.time;
    wire.down = effect.down;
    wire.repeat = effect.repeat;
    wire.focusChange = effect.focusChange;
    if (effect.kind == RouterEffect::Kind::action && effect.rule && effect.rules) {
        // The rule points into its own list's array, so the distance from the start is its index:
        // the third rule gives 2.
        const auto index = static_cast<std::size_t>(effect.rule - effect.rules->rules().data());
        wire.generation = effect.rules->generation();
        wire.ruleIndex = static_cast<std::uint32_t>(index);
        // Numbers start at 1 and grow with each fired rule. The typist and the program get the
        // same number, which the program can send back to ask for that press's input-switch chord.
        wire.press = ++presses_;
        typist_.fired(*effect.rule, wire.generation, index, wire.press, Typist::Clock::now());
    }
}

// Converting a batch also does its typing, so what happens to the message afterwards, whether
// sent, queued or dropped, doesn't change what is typed.
void EffectChannel::settle() {
    if (pendingCount_ == 0)
        return;
    const std::size_t count = std::exchange(pendingCount_, 0);
    for (std::size_t i = 0; i < count; ++i) {
        toWire(pending_[i], wire_[i]);
        // Lets go of the rule list the effect kept alive.
        pending_[i] = RouterEffect{};
    }
    const std::size_t size =
        service::encodeEffects(dropped(), std::span(wire_).first(count), std::span(message_));
    // Nothing was encoded, so the whole batch counts as lost.
    if (size == 0) {
        dropped_.fetch_add(count, std::memory_order_relaxed);
        return;
    }
    send(std::span(message_).first(size), count);
}

// Messages go out in order: while older ones wait, a new one waits behind them.
void EffectChannel::send(std::span<const std::uint8_t> message, std::size_t effects) {
    flushBacklog();
    if (backlog_.empty()) {
        const auto result = service::sendMessage(fd_, message);
        if (result == service::SendResult::sent)
            return;
        if (result == service::SendResult::failed) {
            // The program is gone; the main thread hears of it and stops the reader.
            dropped_.fetch_add(effects, std::memory_order_relaxed);
            return;
        }
    }
    // Reached when older messages still wait or the socket would block just now. A message the
    // backlog can't hold is lost whole, with all its effects counted.
    if (!backlog_.push(message))
        dropped_.fetch_add(effects, std::memory_order_relaxed);
}

// Sends from the oldest on. Only wouldBlock keeps a message at the front for another try; a failed
// one is popped too, so a dead socket empties the queue instead of keeping it waiting for good.
void EffectChannel::flushBacklog() {
    while (!backlog_.empty()) {
        const auto result = service::sendMessage(fd_, backlog_.front());
        if (result == service::SendResult::wouldBlock)
            return;
        backlog_.pop();
    }
}

// Head and tail count up without wrapping to the ring size; their difference is the fill. With
// tail 18 and head 2 all 16 slots are taken and the request is ignored; with tail 17 and head 2 it
// goes into slot 1.
void EffectChannel::requestInputSwitch(std::uint64_t press) {
    const std::size_t tail = requestTail_.load(std::memory_order_relaxed);
    if (tail - requestHead_.load(std::memory_order_acquire) == requests_.size())
        return;  // a program that asks this often asks for nothing a key allowed anyway
    requests_[tail % requests_.size()] = press;
    // The release store comes after the slot is filled, so a reader that sees the new tail also
    // sees the press number.
    requestTail_.store(tail + 1, std::memory_order_release);
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
}

void EffectChannel::takeRequests() {
    std::uint64_t count = 0;
    // Reading resets the eventfd, and must come before the tail is loaded: a request added in
    // between then leaves the descriptor readable and brings another round, instead of sitting
    // unnoticed.
    [[maybe_unused]] auto got = ::read(wakeFd_, &count, sizeof count);
    const std::size_t tail = requestTail_.load(std::memory_order_acquire);
    std::size_t head = requestHead_.load(std::memory_order_relaxed);
    for (; head != tail; ++head)
        typist_.switchInput(requests_[head % requests_.size()], Typist::Clock::now());
    requestHead_.store(head, std::memory_order_release);
}

// Fills at most two entries, so the caller's array needs room for both. POLLOUT is asked for just
// while something waits; an idle socket is nearly always writable and would keep waking the poll.
std::size_t EffectChannel::watch(pollfd* descriptors) {
    std::size_t count = 0;
    if (wakeFd_ >= 0)
        descriptors[count++] = pollfd{wakeFd_, POLLIN, 0};
    if (!backlog_.empty())
        descriptors[count++] = pollfd{fd_, POLLOUT, 0};
    return count;
}

void EffectChannel::ready(const pollfd* descriptors, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (descriptors[i].revents == 0)
            continue;
        // Told apart by descriptor, not by position, because either entry may be absent.
        if (descriptors[i].fd == wakeFd_)
            takeRequests();
        else
            flushBacklog();
    }
}

}  // namespace corvantis
