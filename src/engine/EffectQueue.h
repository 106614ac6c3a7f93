#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "RouterEffect.h"

namespace corvantis {

// Carries the router's effects from the reader thread to the main thread without a lock: one
// producer, one consumer, a ring allocated once. Effects pushed for an event become visible only at
// commit(), which the reader calls after writing the event out, so that nothing an effect posts can
// overtake the event that caused it. When the ring is full (a main thread stalled for thousands of
// events) further effects are dropped and counted; the keys themselves are routed all the same.
class EffectQueue final : public EffectSink {
  public:
    explicit EffectQueue(std::size_t capacity = 1024);

    // Producer.
    void push(RouterEffect&& effect) override;
    // Producer: makes the pushed effects visible. True when the consumer must be woken (it was not
    // already told about effects it has not taken yet).
    bool commit();

    // Consumer: hands every visible effect to `apply`, oldest first.
    void drain(const std::function<void(RouterEffect&)>& apply);
    // Effects dropped so far because the ring was full.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    std::vector<RouterEffect> slots_;
    std::size_t mask_;
    // Producer's position of the next push; published as tail_ at commit().
    std::size_t pending_ = 0;
    std::atomic<std::size_t> tail_{0};
    std::atomic<std::size_t> head_{0};
    std::atomic<bool> wakePending_{false};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace corvantis
