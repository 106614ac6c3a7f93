#pragma once

#include <cstdint>

#include "Trigger.h"

namespace corvantis {

// The compact form of Trigger::token(): kind and code without the modifier bits, so a key-down and
// its key-up meet whatever modifiers changed in between. Comparing two of them never allocates.
struct KeyToken {
    std::int64_t code = 0;
    Trigger::Kind kind = Trigger::Kind::key;

    static constexpr KeyToken of(const Trigger& trigger) { return KeyToken{trigger.code, trigger.kind}; }

    friend constexpr bool operator==(const KeyToken&, const KeyToken&) = default;
};

}  // namespace corvantis
