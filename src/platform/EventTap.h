#pragma once

#include <functional>

#include "KeyboardEvent.h"

namespace corvantis {

// The session-wide keyboard tap: sees every key, flags-changed and media-key event before any
// application does. The handler runs on the main thread; a tap the system had to disable (a slow
// answer) delivers one tap-disabled event next and stays off until enable() is called.
class EventTap {
  public:
    using Handler = std::function<Verdict(const KeyboardEvent&)>;

    virtual ~EventTap() = default;

    // Installs the tap and starts delivering. False when the platform refuses it.
    virtual bool install(Handler handler) = 0;
    // Turns a disabled tap back on.
    virtual void enable() = 0;
    // Stops delivering and releases everything the tap holds; no key is left down.
    virtual void remove() = 0;
};

}  // namespace corvantis
