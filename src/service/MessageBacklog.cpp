/*
 * Keeps messages back to back in one flat buffer, each behind a 4-byte length, between head_ (the
 * oldest) and tail_ (the next free byte).
 */
#include "MessageBacklog.h"

#include <cstring>

namespace corvantis {

MessageBacklog::MessageBacklog(std::size_t capacity) : bytes_(capacity) {}

bool MessageBacklog::push(std::span<const std::uint8_t> message) {
    const std::size_t needed = lengthSize + message.size();
    // With capacity 100, head_ 40 and tail_ 90, a 20-byte message needs 24 and fits only once the
    // 50 bytes left move to 0. The move makes a span from front() stale.
    if (tail_ + needed > bytes_.size() && head_ > 0) {
        // Moves what is left to the front; only ever done while the peer is not reading.
        std::memmove(bytes_.data(), bytes_.data() + head_, tail_ - head_);
        tail_ -= head_;
        head_ = 0;
    }
    if (tail_ + needed > bytes_.size())
        return false;
    const auto length = static_cast<std::uint32_t>(message.size());
    std::memcpy(bytes_.data() + tail_, &length, lengthSize);
    std::memcpy(bytes_.data() + tail_ + lengthSize, message.data(), message.size());
    tail_ += needed;
    return true;
}

std::span<const std::uint8_t> MessageBacklog::front() const {
    std::uint32_t length = 0;
    std::memcpy(&length, bytes_.data() + head_, lengthSize);
    return {bytes_.data() + head_ + lengthSize, length};
}

void MessageBacklog::pop() {
    head_ += lengthSize + front().size();
    if (head_ == tail_)
        head_ = tail_ = 0;
}

}  // namespace corvantis
