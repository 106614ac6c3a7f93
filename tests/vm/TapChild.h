#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace corvantis::vmtest {

// This program started again as a --tap-child process, which runs the tap and says READY once it
// does; killed and reaped when it goes out of scope.
class TapChild {
  public:
    explicit TapChild(std::string self, std::vector<std::string> arguments = {});
    ~TapChild();
    TapChild(const TapChild&) = delete;
    TapChild& operator=(const TapChild&) = delete;

    bool spawned() const { return pid_ > 0; }
    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    bool stopped() const;
    // Sends SIGTERM and waits up to `limit` for a normal exit; the exit status, or -1.
    int terminate(std::chrono::milliseconds limit);
    // SIGKILL, then reaped.
    void kill();

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace corvantis::vmtest
