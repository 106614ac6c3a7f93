/*
 * Hands configurations from the caller to one worker thread through a single waiting slot guarded
 * by the mutex. The same condition variable wakes the worker for new work or stopping, and wakes
 * callers waiting for idle.
 */
#include "SaveQueue.h"

#include <exception>
#include <utility>

#include "ConfigFile.h"

namespace corvantis {

SaveQueue::SaveQueue(std::filesystem::path file, Finished finished)
    : file_(std::move(file)), finished_(std::move(finished)), worker_([this] { run(); }) {}

SaveQueue::~SaveQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void SaveQueue::submit(SharedConfiguration config) {
    {
        std::lock_guard lock(mutex_);
        // Overwrites an unwritten predecessor: with A being written, submitting B and then C
        // writes A and C.
        waiting_ = std::move(config);
    }
    changed_.notify_all();
}

void SaveQueue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void SaveQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) {
            return;  // stopping, and the last configuration handed over is written
        }
        const SharedConfiguration config = *std::exchange(waiting_, std::nullopt);
        // Set before unlocking, so waitUntilIdle never sees an empty slot as idle during a write.
        writing_ = true;
        lock.unlock();
        std::optional<std::string> failure;
        try {
            ConfigFile::write(config.assembled(), file_);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // Runs unlocked, so the callback may submit; calling waitUntilIdle there would block
        // forever, because writing_ is still set.
        finished_(std::move(failure));
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

}  // namespace corvantis
