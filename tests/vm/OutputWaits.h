#pragma once

#include <chrono>

namespace corvantis::vmtest {

// Software emulation is slow and uneven: waits for the virtual keyboard's output are generous, and a
// quiet spell after the expected output catches anything extra.
inline constexpr std::chrono::milliseconds outputTimeout{3000};
inline constexpr std::chrono::milliseconds quietSpell{300};

// What the program publishes (rules, a recording) reaches the input service over its socket a moment
// later; a check that types right after a change waits this long first.
inline constexpr std::chrono::milliseconds settleTime{150};

}  // namespace corvantis::vmtest
