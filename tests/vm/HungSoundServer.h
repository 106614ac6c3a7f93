#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace corvantis::vmtest {

// A sound server that accepts every connection and never says a word: the client's handshake waits
// until its own time-out, on whatever thread called it.
class HungSoundServer {
  public:
    // Listens on the unix socket at `path`; listening() tells whether that worked.
    explicit HungSoundServer(std::string path);
    ~HungSoundServer();

    HungSoundServer(const HungSoundServer&) = delete;
    HungSoundServer& operator=(const HungSoundServer&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    // The address libpulse takes in PULSE_SERVER.
    std::string address() const { return "unix:" + path_; }

  private:
    void acceptLoop();

    std::string path_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::vector<int> clients_;
    std::thread thread_;
};

}  // namespace corvantis::vmtest
