#pragma once

#include <chrono>

namespace corvantis::vmtest {

// Software emulation is slow and uneven: waits for the virtual keyboard's output are generous, and a
// quiet spell after the expected output catches anything extra.
inline constexpr std::chrono::milliseconds outputTimeout{3000};
inline constexpr std::chrono::milliseconds quietSpell{300};

}  // namespace corvantis::vmtest
