#include "process/ProcessGroupToolRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>

extern char** environ;

namespace corvantis {
namespace {

using Clock = std::chrono::steady_clock;

// How long the output is still read after the group was killed; a member stuck in the kernel
// must not hold the caller forever.
constexpr auto drainGrace = std::chrono::milliseconds(500);
// What is kept of a tool's output; the rest is read and dropped, so a tool that prints without end
// neither blocks on its pipe nor fills our memory.
constexpr std::size_t keptOutputBytes = 16 * 1024;
// Poll interval when the kernel offers no process descriptor to wait on.
constexpr auto exitPollInterval = std::chrono::milliseconds(10);

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// The tool starts with default signal handling and nothing blocked, whatever this process set up.
void prepare(SpawnSetup& setup, int outputWriteEnd) {
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, outputWriteEnd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, outputWriteEnd, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

FileDescriptor openProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return FileDescriptor(static_cast<int>(fd));
    }
#endif
    (void)pid;
    return FileDescriptor();
}

// True once the tool has exited; it stays a zombie (so its id cannot be reused) until reaped.
bool hasExited(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Run {
  public:
    Run(pid_t pid, FileDescriptor output, Clock::time_point terminateAt, Clock::time_point killAt,
        std::function<void(pid_t)> beforeReap)
        : pid_(pid),
          beforeReap_(std::move(beforeReap)),
          output_(std::move(output)),
          process_(openProcessDescriptor(pid)),
          terminateAt_(terminateAt),
          killAt_(killAt) {}

    ToolResult finish() {
        while (!hasExited(pid_)) {
            signalWhenDue();
            waitForActivity(nextDeadline());
        }
        // Whatever the tool left behind goes with it; the zombie leader keeps the group id reserved.
        ::kill(-pid_, SIGKILL);
        ToolResult result;
        result.launched = true;
        // Forgotten before the group id is freed, so that nobody signals a group that is not ours.
        beforeReap_(pid_);
        result.exitCode = reap(pid_);
        drain(Clock::now() + drainGrace);
        if (cut_) {
            collected_ += "\n[output cut after " + std::to_string(keptOutputBytes / 1024) + " KiB]";
        }
        result.output = std::move(collected_);
        return result;
    }

  private:
    void signalWhenDue() {
        const auto now = Clock::now();
        if (!killed_ && now >= killAt_) {
            ::kill(-pid_, SIGKILL);
            killed_ = terminated_ = true;
        } else if (!terminated_ && now >= terminateAt_) {
            ::kill(-pid_, SIGTERM);
            terminated_ = true;
        }
    }

    std::optional<Clock::time_point> nextDeadline() const {
        if (!terminated_) {
            return terminateAt_;
        }
        if (!killed_) {
            return killAt_;
        }
        return std::nullopt;
    }

    // Reads output as it comes, and returns when the tool may have exited or a deadline passed.
    void waitForActivity(std::optional<Clock::time_point> deadline) {
        pollfd fds[2];
        nfds_t count = 0;
        if (output_.valid()) {
            fds[count++] = {output_.get(), POLLIN, 0};
        }
        if (process_.valid()) {
            fds[count++] = {process_.get(), POLLIN, 0};
        }
        auto wait = process_.valid() ? std::chrono::milliseconds(-1) : exitPollInterval;
        if (deadline) {
            const auto untilDeadline = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            const auto bounded = std::max(untilDeadline, std::chrono::milliseconds(0));
            wait = wait.count() < 0 ? bounded : std::min(wait, bounded);
        }
        const int ready = ::poll(fds, count, static_cast<int>(wait.count()));
        if (ready > 0 && output_.valid() && fds[0].revents != 0) {
            readAvailable();
        }
    }

    void readAvailable() {
        char buffer[4096];
        const ssize_t got = ::read(output_.get(), buffer, sizeof buffer);
        if (got > 0) {
            const auto room = keptOutputBytes - collected_.size();
            const auto kept = std::min(room, static_cast<std::size_t>(got));
            collected_.append(buffer, kept);
            cut_ = cut_ || kept < static_cast<std::size_t>(got);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            output_.reset();
        }
    }

    void drain(Clock::time_point until) {
        while (output_.valid()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return;
            }
            pollfd fd{output_.get(), POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) > 0) {
                readAvailable();
            }
        }
    }

    pid_t pid_;
    std::function<void(pid_t)> beforeReap_;
    FileDescriptor output_;
    FileDescriptor process_;
    Clock::time_point terminateAt_;
    Clock::time_point killAt_;
    bool terminated_ = false;
    bool killed_ = false;
    std::string collected_;
    bool cut_ = false;
};

}  // namespace

ToolResult ProcessGroupToolRunner::run(const std::string& program, const std::vector<std::string>& arguments,
                                       std::chrono::milliseconds terminateAfter,
                                       std::chrono::milliseconds killAfter) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return ToolResult{false, errorText(errno), -1, {}};
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    prepare(setup, writeEnd.get());
    pid_t pid = -1;
    const auto started = Clock::now();
    const int error =
        ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    writeEnd.reset();
    if (error != 0) {
        return ToolResult{false, program + ": " + errorText(error), -1, {}};
    }
    track(pid);
    Run run(pid, std::move(readEnd), started + terminateAfter, started + killAfter,
            [this](pid_t group) { untrack(group); });
    return run.finish();
}

void ProcessGroupToolRunner::endAll() {
    const std::lock_guard lock(mutex_);
    for (const pid_t group : groups_) {
        ::kill(-group, SIGKILL);
    }
}

void ProcessGroupToolRunner::track(pid_t group) {
    const std::lock_guard lock(mutex_);
    groups_.insert(group);
}

void ProcessGroupToolRunner::untrack(pid_t group) {
    const std::lock_guard lock(mutex_);
    groups_.erase(group);
}

}  // namespace corvantis
