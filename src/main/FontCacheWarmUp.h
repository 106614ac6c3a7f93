#pragma once

#include <thread>

namespace corvantis {

// Fontconfig parses its configuration and maps its font caches on first use: some 7 ms that the
// toolkit would otherwise spend on the main thread when the window measures its first text. Made
// once the application exists, this does that work on a thread of its own while the main thread
// waits for the session bus and builds the model.
class FontCacheWarmUp {
  public:
    FontCacheWarmUp();
    ~FontCacheWarmUp();
    FontCacheWarmUp(const FontCacheWarmUp&) = delete;
    FontCacheWarmUp& operator=(const FontCacheWarmUp&) = delete;

    // Returns once the caches are loaded; call before the first font is used, so that the main
    // thread never loads a second copy of the configuration beside this one.
    void finish();

  private:
    std::thread thread_;
};

}  // namespace corvantis
