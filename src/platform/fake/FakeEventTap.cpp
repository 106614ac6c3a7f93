/*
 * Holds the handlers between install and remove, and runs them synchronously when an event is fed
 * in.
 */
#include "FakeEventTap.h"

#include <utility>

namespace corvantis {

bool FakeEventTap::install(Handler handler, Settled settled) {
    ++installCount;
    // A refused install still counts, and leaves the handlers of an earlier install in place.
    if (refuseInstall)
        return false;
    handler_ = std::move(handler);
    settled_ = std::move(settled);
    return true;
}

void FakeEventTap::remove() {
    ++removeCount;
    handler_ = nullptr;
    settled_ = nullptr;
}

Verdict FakeEventTap::feed(const KeyboardEvent& event) {
    const Verdict verdict = handler_ ? handler_(event) : Verdict::pass;
    if (settled_)
        settled_();
    verdicts.push_back(verdict);
    return verdict;
}

}  // namespace corvantis
