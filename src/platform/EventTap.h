#pragma once

#include <functional>

#include "KeyboardEvent.h"

namespace corvantis {

class RemoteRouter;

// The session-wide keyboard tap: sees every key, flags-changed and media-key event before any
// application does. The handler runs on the tap's own thread (on evdev, the device reader's), so it
// must never wait on the main thread; after the event it judged has been written out (or dropped),
// the tap calls `settled`, on the same thread. A tap that missed events (on evdev: the kernel dropped
// them, SYN_DROPPED) delivers one tap-disabled event once it has caught up again.
class EventTap {
  public:
    using Handler = std::function<Verdict(const KeyboardEvent&)>;
    using Settled = std::function<void()>;

    virtual ~EventTap() = default;

    // Installs the tap and starts delivering. False when the platform refuses it.
    virtual bool install(Handler handler, Settled settled) = 0;
    // Acknowledges a tap-disabled event (a tap that stops on its own starts again).
    virtual void enable() = 0;
    // Stops delivering and releases everything the tap holds; no key is left down. When it returns,
    // the handler is not running and will not be called again.
    virtual void remove() = 0;

    // A tap whose keyboards are routed in another process: install() connects to it, the handler is
    // never called, and routing goes through the returned interface. Nothing for a tap that routes
    // here.
    virtual RemoteRouter* remoteRouter() { return nullptr; }
};

}  // namespace corvantis
