#pragma once

#include <poll.h>

#include <cstddef>

namespace corvantis {

// What else the reader thread waits for besides the devices: the input service's client socket when
// effects wait to be sent, and its requests from the main thread. Called on the reader thread only.
class ReaderHook {
  public:
    static constexpr std::size_t maxDescriptors = 2;

    virtual ~ReaderHook() = default;
    // Before each wait: fills at most maxDescriptors entries and returns how many (0: nothing to wait for).
    virtual std::size_t watch(pollfd* descriptors) = 0;
    // After the wait, with the entries watch() filled, when any of them is ready.
    virtual void ready(const pollfd* descriptors, std::size_t count) = 0;
};

}  // namespace corvantis
