/*
 * Starts the program again with its standard output on a pipe, waits for its first output, then
 * controls it by signals. A positive pid_ marks a child still to be reaped; terminate() and kill()
 * set it to -1 after reaping, so the destructor ends only what is left.
 */
#include "TapChild.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <thread>

extern char** environ;

namespace corvantis::vmtest {

using namespace std::chrono_literals;

TapChild::TapChild(std::string self, std::vector<std::string> arguments) {
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    arguments.insert(arguments.begin(), "--tap-child");
    // These pointers refer to the strings' own buffers, so the insertion above has to come first.
    std::vector<char*> argv{self.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    pollfd ready{.fd = ends[0], .events = POLLIN, .revents = 0};
    char line[64] = {};
    // The parent's write end is already closed, so a child that dies early ends the wait with end
    // of file.
    ready_ = pid_ > 0 && ::poll(&ready, 1, 10000) > 0 && ::read(ends[0], line, sizeof line - 1) > 0 &&
             std::string_view(line).starts_with("READY");
    ::close(ends[0]);
}

TapChild::~TapChild() {
    kill();
}

void TapChild::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool TapChild::stopped() const {
    int status = 0;
    // WNOHANG gives 0 for a child with nothing to report. A stop is reported once, so callers keep
    // the answer.
    return ::waitpid(pid_, &status, WUNTRACED | WNOHANG) == pid_ && WIFSTOPPED(status);
}

int TapChild::terminate(std::chrono::milliseconds limit) {
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    // On a timeout pid_ stays set, and the destructor still kills the child.
    return -1;
}

}  // namespace corvantis::vmtest
