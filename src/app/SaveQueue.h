#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "SharedConfiguration.h"

namespace corvantis {

// Writes configurations to one file on a worker thread, so that neither copying, encoding nor the disk
// ever holds up the caller: one write in flight, and every configuration handed over meanwhile replaces
// the one still waiting (only the newest is written). Each write is ConfigFile's atomic, durable one.
class SaveQueue {
  public:
    // Called on the worker after each write with the failure's description, or nothing on success.
    using Finished = std::function<void(std::optional<std::string> failure)>;

    SaveQueue(std::filesystem::path file, Finished finished);
    // Writes what is still waiting, then ends the worker.
    ~SaveQueue();

    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // Returns at once; the whole configuration is put together from its shared profiles on the worker.
    void submit(SharedConfiguration config);
    // Blocks until everything handed over so far is on disk (or failed).
    void waitUntilIdle();

  private:
    void run();

    std::filesystem::path file_;
    Finished finished_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<SharedConfiguration> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace corvantis
