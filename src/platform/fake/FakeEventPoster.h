#pragma once

#include <functional>
#include <vector>

#include "EventPoster.h"
#include "KeyboardEvent.h"

namespace corvantis {

// Records every event as the real poster would send it: marked with the injection marker.
class FakeEventPoster : public EventPoster {
  public:
    bool postKey(std::int64_t keycode, bool down, std::uint64_t flags) override;
    bool postMedia(std::int64_t data1) override;

    // Decides which events can be made; the others are refused and not recorded.
    std::function<bool(const KeyboardEvent&)> accepts = [](const KeyboardEvent&) { return true; };
    std::vector<KeyboardEvent> posted;

  private:
    bool post(const KeyboardEvent& event);
};

}  // namespace corvantis
