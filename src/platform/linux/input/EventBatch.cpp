#include "input/EventBatch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace corvantis {

bool EventBatch::add(unsigned type, unsigned code, int value) {
    if (count_ == capacity && !flush())
        return false;
    input_event& event = events_[count_++];
    // The kernel stamps the events as they arrive, as it does for single writes.
    event = input_event{};
    event.type = static_cast<std::uint16_t>(type);
    event.code = static_cast<std::uint16_t>(code);
    event.value = value;
    return true;
}

bool EventBatch::flush() {
    const auto* data = reinterpret_cast<const char*>(events_.data());
    std::size_t left = count_ * sizeof(input_event);
    count_ = 0;
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace corvantis
