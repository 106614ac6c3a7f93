#include "FakeInputSourceService.h"

namespace corvantis {

bool FakeInputSourceService::select(const std::string& id) {
    selections.push_back(id);
    if (refusesSelection) {
        return false;
    }
    currentId = id;
    return true;
}

}  // namespace corvantis
