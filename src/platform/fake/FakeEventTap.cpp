#include "FakeEventTap.h"

#include <utility>

namespace corvantis {

bool FakeEventTap::install(Handler handler) {
    ++installCount;
    if (refuseInstall)
        return false;
    handler_ = std::move(handler);
    return true;
}

void FakeEventTap::remove() {
    ++removeCount;
    handler_ = nullptr;
}

Verdict FakeEventTap::feed(const KeyboardEvent& event) {
    const Verdict verdict = handler_ ? handler_(event) : Verdict::pass;
    verdicts.push_back(verdict);
    return verdict;
}

}  // namespace corvantis
