#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvantis {

// Whole messages waiting for a peer that does not read, in the order they were made, up to a fixed
// number of bytes allocated once. Single thread.
class MessageBacklog {
  public:
    explicit MessageBacklog(std::size_t capacity);

    bool empty() const { return head_ == tail_; }
    // False, keeping nothing, when the message does not fit in what is left.
    bool push(std::span<const std::uint8_t> message);
    // The oldest message; empty() must be false.
    std::span<const std::uint8_t> front() const;
    void pop();

  private:
    static constexpr std::size_t lengthSize = 4;

    std::vector<std::uint8_t> bytes_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

}  // namespace corvantis
