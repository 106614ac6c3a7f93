#include "Rule.h"

#include <algorithm>

#include "ApplicationId.h"

namespace corvantis {

bool Rule::appliesIn(std::string_view application) const {
    if (forEveryApplication())
        return true;
    return !application.empty() && std::ranges::any_of(applications, [&](const std::string& id) {
        return ApplicationId::same(id, application);
    });
}

}  // namespace corvantis
