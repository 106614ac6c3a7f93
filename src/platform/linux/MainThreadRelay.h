#pragma once

#include <chrono>
#include <memory>

#include "EventTap.h"

class QObject;

namespace corvantis {

// Carries each event from the tap's reader thread to the handler on the main thread and its verdict
// back. A verdict that takes longer than the time-out is not waited for: the event passes, the relay
// counts as disabled (later events pass without asking) and the handler's next call is one
// tap-disabled event, after which enable() turns the relay back on. A stalled window thus costs one
// time-out, never the keyboard.
class MainThreadRelay {
  public:
    // `context` is an object of the main thread; queued calls run in its thread.
    MainThreadRelay(QObject* context, EventTap::Handler handler, std::chrono::milliseconds timeout);
    ~MainThreadRelay();

    MainThreadRelay(const MainThreadRelay&) = delete;
    MainThreadRelay& operator=(const MainThreadRelay&) = delete;

    // Reader thread: the verdict for one event (pass on time-out or while disabled).
    Verdict judge(const KeyboardEvent& event);
    // Reader thread: the event last judged has been written out (or dropped). Until then the main
    // thread waits, briefly, before it goes on: a task the handler queued (a posted shortcut) must
    // not reach the virtual keyboard ahead of the event that triggered it.
    void settled();
    // Main thread.
    void enable();
    bool disabled() const;
    // Any thread: stops asking; a reader waiting for a verdict gets pass at once. For shutting down
    // without waiting out the time-out on a main thread that is busy joining the reader.
    void close();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QObject* context_;
    std::chrono::milliseconds timeout_;
};

}  // namespace corvantis
