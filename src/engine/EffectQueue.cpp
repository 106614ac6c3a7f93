#include "EffectQueue.h"

#include <bit>
#include <utility>

namespace corvantis {

EffectQueue::EffectQueue(std::size_t capacity)
    : slots_(std::bit_ceil(capacity)), mask_(std::bit_ceil(capacity) - 1) {}

void EffectQueue::push(RouterEffect&& effect) {
    if (pending_ - head_.load(std::memory_order_acquire) >= slots_.size()) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    slots_[pending_ & mask_] = std::move(effect);
    ++pending_;
}

bool EffectQueue::commit() {
    if (pending_ == tail_.load(std::memory_order_relaxed))
        return false;
    tail_.store(pending_, std::memory_order_release);
    return !wakePending_.exchange(true, std::memory_order_acq_rel);
}

// The flag is cleared before reading, so effects committed meanwhile bring a fresh wake-up. The
// head is read again for every effect: an action may run a nested event loop that drains too.
void EffectQueue::drain(const std::function<void(RouterEffect&)>& apply) {
    wakePending_.store(false, std::memory_order_seq_cst);
    for (;;) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return;
        RouterEffect effect = std::move(slots_[head & mask_]);
        slots_[head & mask_] = RouterEffect{};
        head_.store(head + 1, std::memory_order_release);
        apply(effect);
    }
}

}  // namespace corvantis
