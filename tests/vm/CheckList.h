#pragma once

#include <string>
#include <string_view>

namespace corvantis::vmtest {

// The guest's verdicts, one line each on the serial console, which is all the host sees.
class CheckList {
  public:
    // Prints "PASS: name" or "FAIL: name (detail)" and remembers a failure.
    bool check(bool passed, std::string_view name, const std::string& detail = {});
    // A figure for the report, not a verdict.
    void note(const std::string& line);

    int failures() const { return failures_; }
    int passes() const { return passes_; }

  private:
    int failures_ = 0;
    int passes_ = 0;
};

}  // namespace corvantis::vmtest
