/*
 * Passes fed events straight to a single handler; a second install replaces the first, and after
 * remove events simply pass.
 */
#include "FakeLocalEventMonitor.h"

#include <utility>

namespace corvantis {

void FakeLocalEventMonitor::install(Handler handler) {
    ++installCount;
    handler_ = std::move(handler);
}

void FakeLocalEventMonitor::remove() {
    ++removeCount;
    handler_ = nullptr;
}

Verdict FakeLocalEventMonitor::feed(const KeyboardEvent& event) {
    return handler_ ? handler_(event) : Verdict::pass;
}

}  // namespace corvantis
