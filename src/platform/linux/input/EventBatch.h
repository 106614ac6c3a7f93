#pragma once

#include <linux/input.h>

#include <array>
#include <cstddef>

namespace corvantis {

// Events on their way to a uinput device, written with one system call at flush() (the reader flushes
// once it has handled everything its devices had to read) instead of one call per event. More than
// the batch holds goes out in pieces, in order.
class EventBatch {
  public:
    explicit EventBatch(int fd) : fd_(fd) {}

    // False when a write failed; what was pending is dropped then, as a failed single write was.
    bool add(unsigned type, unsigned code, int value);
    bool flush();

  private:
    static constexpr std::size_t capacity = 64;

    int fd_;
    std::array<input_event, capacity> events_{};
    std::size_t count_ = 0;
};

}  // namespace corvantis
