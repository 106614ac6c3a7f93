#pragma once

#include <vector>

#include "EventTap.h"

namespace corvantis {

// A tap that delivers only what the test feeds it, and remembers what the handler answered.
class FakeEventTap : public EventTap {
  public:
    bool install(Handler handler, Settled settled) override;
    void enable() override { ++enableCount; }
    void remove() override;

    bool installed() const { return static_cast<bool>(handler_); }
    // Hands the event to the installed handler, on the caller's thread, and then tells the tap's
    // `settled`; with none installed the event passes, as it would without a tap. Every answer is kept
    // in `verdicts`.
    Verdict feed(const KeyboardEvent& event);

    // Makes install() fail, as a platform that refuses the tap would.
    bool refuseInstall = false;
    int installCount = 0;
    int enableCount = 0;
    int removeCount = 0;
    std::vector<Verdict> verdicts;

  private:
    Handler handler_;
    Settled settled_;
};

}  // namespace corvantis
