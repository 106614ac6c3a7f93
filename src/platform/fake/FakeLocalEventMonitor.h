#pragma once

#include "LocalEventMonitor.h"

namespace corvantis {

// Stands in for the events of the program's own windows: the test types into it.
class FakeLocalEventMonitor : public LocalEventMonitor {
  public:
    void install(Handler handler) override;
    void remove() override;

    bool installed() const { return static_cast<bool>(handler_); }
    // What the window would see: the handler's answer, or pass with no handler installed.
    Verdict feed(const KeyboardEvent& event);

    int installCount = 0;
    int removeCount = 0;

  private:
    Handler handler_;
};

}  // namespace corvantis
