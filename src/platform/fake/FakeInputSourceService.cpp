/*
 * Serves input sources from memory and records each attempt to select one.
 */
#include "FakeInputSourceService.h"

namespace corvantis {

std::vector<InputSourceInfo> FakeInputSourceService::sources() {
    // Taken before counting, so a listing held back is not counted yet.
    const std::lock_guard<std::mutex> wait(listingGate);
    ++listings;
    return available;
}

bool FakeInputSourceService::select(const std::string& id) {
    selections.push_back(id);
    if (refusesSelection) {
        return false;
    }
    currentId = id;
    return true;
}

}  // namespace corvantis
