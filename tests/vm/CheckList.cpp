/*
 * Counts and prints verdicts, flushing each line at once, and returns the result so a caller can
 * stop early.
 */
#include "CheckList.h"

#include <cstdio>

namespace corvantis::vmtest {

bool CheckList::check(bool passed, std::string_view name, const std::string& detail) {
    if (passed) {
        ++passes_;
        // A string_view need not end in a null, hence the explicit length.
        std::printf("PASS: %.*s\n", static_cast<int>(name.size()), name.data());
    } else {
        ++failures_;
        std::printf("FAIL: %.*s (%s)\n", static_cast<int>(name.size()), name.data(), detail.c_str());
    }
    std::fflush(stdout);
    return passed;
}

void CheckList::note(const std::string& line) {
    std::printf("NOTE: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace corvantis::vmtest
