#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "MessageBacklog.h"
#include "RouterEffect.h"
#include "Typist.h"
#include "input/ReaderHook.h"
#include "service/ServiceMessages.h"

namespace corvantis {

// The router's way to the program, on the reader thread. It gathers the effects of the event being
// routed; once the event has been written out, it types what the event's rules type and sends the
// effects in one message, without blocking: a program that does not read gets them queued up to a
// bound, then dropped and counted. An event without effects sends nothing. It also carries the
// program's requests for the input-switch chord from the main thread to the typist. Nothing here
// allocates or locks once it is made.
class EffectChannel final : public EffectSink, public ReaderHook {
  public:
    static constexpr std::size_t backlogBytes = 256 * 1024;

    // `clientFd` is the connected program's socket (not owned).
    EffectChannel(int clientFd, Typist& typist);
    ~EffectChannel();

    EffectChannel(const EffectChannel&) = delete;
    EffectChannel& operator=(const EffectChannel&) = delete;

    // Reader thread: one effect of the event being routed.
    void push(RouterEffect&& effect) override;
    // Reader thread: the event has been written out.
    void settle();

    // Main thread: the program asks for the chord of toggle press `press`.
    void requestInputSwitch(std::uint64_t press);
    // Any thread.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

    std::size_t watch(pollfd* descriptors) override;
    void ready(const pollfd* descriptors, std::size_t count) override;

  private:
    static constexpr std::size_t maxPending = 64;
    static constexpr std::size_t requestSlots = 16;

    void toWire(const RouterEffect& effect, service::WireEffect& wire);
    void send(std::span<const std::uint8_t> message, std::size_t effects);
    void flushBacklog();
    void takeRequests();

    int fd_;
    Typist& typist_;
    int wakeFd_ = -1;

    std::array<RouterEffect, maxPending> pending_{};
    std::size_t pendingCount_ = 0;
    std::array<service::WireEffect, maxPending> wire_{};
    std::array<std::uint8_t, service::maxMessageSize> message_{};
    MessageBacklog backlog_{backlogBytes};
    std::uint64_t presses_ = 0;
    std::atomic<std::uint64_t> dropped_{0};

    // Requests from the main thread: one producer, one consumer.
    std::array<std::uint64_t, requestSlots> requests_{};
    std::atomic<std::size_t> requestHead_{0};
    std::atomic<std::size_t> requestTail_{0};
};

}  // namespace corvantis
