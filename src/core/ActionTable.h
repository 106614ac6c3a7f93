#pragma once

#include <array>
#include <cstddef>

#include "Action.h"

namespace corvantis {

// Tables over the actions are indexed by the case's value, and each row names its case: this holds
// when every case has its row, in declaration order. A row left out leaves a default one at the end,
// which names the first case and fails the check at compile time.
template <typename Row>
constexpr bool everyActionHasItsRow(const std::array<Row, Action::caseCount>& rows) {
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (static_cast<std::size_t>(rows[index].action) != index)
            return false;
    }
    return true;
}

}  // namespace corvantis
