#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "KeyboardEvent.h"

namespace corvantis {

// Turns evdev key events into the events the engine routes, keeping the modifier and Caps Lock state
// the flags are made from. Modifier keys held on several keyboards at once count once each.
class KeyTranslator {
  public:
    // value: 0 release, 1 press, 2 auto-repeat. Nothing for keys without a virtual key or media type,
    // and for repeats of modifier and lock keys.
    std::optional<KeyboardEvent> translate(unsigned evdevCode, int value);

    // Lock state as the desktop reports it (the Caps Lock LED).
    void setCapsLock(bool on) { capsLock_ = on; }
    bool capsLock() const { return capsLock_; }
    // Flags of the held modifiers and the Caps Lock state.
    std::uint64_t flags() const;
    // Forgets every held modifier (the lock state stays).
    void releaseAll() { held_.clear(); }

  private:
    std::optional<KeyboardEvent> modifierChange(std::int64_t virtualKey, int value);

    std::map<std::int64_t, int> held_;
    bool capsLock_ = false;
};

}  // namespace corvantis
