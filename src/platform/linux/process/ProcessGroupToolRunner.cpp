/*
 * Starts external tools with fork and exec, carries their input and output over pipes, and ends
 * them on a time limit, an output cap or a request. run() and watch() both lead to runTool(), the
 * first on the caller's thread, the second on a thread of its own. runTool() registers a Stopper
 * in the process-wide Registry, forks, waits for the result of the exec and lets Run::finish()
 * poll until the tool exits. Other threads reach a run only through its Stopper. After the exit
 * the order matters: kill what remains of the group, leave the registry, reap, then drain the
 * pipes.
 */
#include "process/ProcessGroupToolRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace corvantis {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long the output is still read after the group was killed; a member stuck in the kernel
// must not hold the caller forever.
constexpr auto drainGrace = milliseconds(500);
// Between TERM and KILL when a tool is stopped: the program is quitting and waits for it.
constexpr auto stopGrace = milliseconds(1000);
// A watched tool may print its cap once in each such window.
constexpr auto watchWindow = std::chrono::minutes(1);
// Poll interval when the kernel offers no process descriptor to wait on.
constexpr auto exitPollInterval = milliseconds(10);

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// Owns one descriptor and closes it when destroyed, reset or assigned over; -1 stands for none.
// Moving empties the source, so two objects never close the same descriptor.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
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

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

std::optional<Pipe> makePipe() {
    int ends[2];
    // O_CLOEXEC is set as the pipe is made, so a fork and exec on another thread cannot hand these
    // ends to its tool. A write end leaked that way would hold back end-of-file here.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

// What stops a run from outside: the program's end, or a watch let go. The run sleeps in poll(), so
// the request is also a wake-up.
class Stopper {
  public:
    Stopper() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void request() {
        // The flag is set before the wake-up, so a run that wakes finds it. It is never cleared
        // and still holds after the counter has been read.
        requested_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
    }
    bool requested() const { return requested_; }
    int fd() const { return wake_.get(); }

  private:
    FileDescriptor wake_;
    std::atomic<bool> requested_{false};
};

// Every run of every runner in the process, so that the program's end reaches them all.
class Registry {
  public:
    static Registry& instance() {
        static Registry registry;
        return registry;
    }

    // False once the program is quitting: nothing new is started then.
    bool add(const void* owner, Stopper* stopper) {
        const std::lock_guard lock(mutex_);
        // Checked under the lock that close() takes: a run is either in entries_ and gets the
        // request, or it is refused here.
        if (closing_) {
            return false;
        }
        entries_.insert({owner, stopper});
        return true;
    }
    void remove(const void* owner, Stopper* stopper) {
        const std::lock_guard lock(mutex_);
        // Once this returns, stop() and close() can no longer reach the stopper, and it may be
        // destroyed.
        entries_.erase({owner, stopper});
    }
    void stop(const void* owner) {
        const std::lock_guard lock(mutex_);
        for (const auto& [runner, stopper] : entries_) {
            // The owner is only compared, never dereferenced; it serves as a key.
            if (runner == owner) {
                stopper->request();
            }
        }
    }
    void close() {
        const std::lock_guard lock(mutex_);
        // Nothing sets this back, so from here on no runner in the process can start a tool.
        closing_ = true;
        for (const auto& entry : entries_) {
            entry.second->request();
        }
    }

  private:
    std::mutex mutex_;
    std::set<std::pair<const void*, Stopper*>> entries_;
    bool closing_ = false;
};

// Keeps a stopper in the registry for the length of a run. release() may come early and again from
// the destructor: the exchange makes the second call do nothing, and a refused registration
// removes nothing.
class Registration {
  public:
    Registration(const void* owner, Stopper& stopper)
        : owner_(owner), stopper_(stopper), added_(Registry::instance().add(owner, &stopper)) {}
    ~Registration() { release(); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    bool added() const { return added_; }
    // Before the tool is reaped: nobody may signal a group id that could be reused.
    void release() {
        if (std::exchange(added_, false)) {
            Registry::instance().remove(owner_, &stopper_);
        }
    }

  private:
    const void* owner_;
    Stopper& stopper_;
    bool added_;
};

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// As execvp would look it up, but here, before the fork, where looking may allocate.
std::optional<std::string> resolve(const std::string& program) {
    // A name with a slash is taken as a path and not checked; if it is bad, the exec fails and
    // reports it.
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const char* variable = std::getenv("PATH");
    const std::string path = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    // The <= lets an empty last entry through: in "/bin:", of size 5, start reaches 5 and the
    // entry means the current folder. With "a:b" start goes 0, 2, 4 and the loop ends.
    for (std::size_t start = 0; start <= path.size();) {
        const auto end = std::min(path.find(':', start), path.size());
        const std::string folder = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Gives a descriptor that poll() reports as readable once the process exits. Where the call does
// not exist or fails, the result is invalid and Run looks for the exit every exitPollInterval
// instead.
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

// True once the tool has exited; it stays a zombie (so its group id cannot be reused) until reaped.
bool hasExited(pid_t pid) {
    // Zeroed because waitid also returns 0 when nothing has exited yet; si_pid then stays 0 and
    // does not match.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file descriptors the tool gets as its standard streams.
struct ChildStreams {
    int input = -1;
    int output = -1;
    int errors = -1;
    // Where a failed exec reports its errno.
    int execStatus = -1;
};

// Between fork and exec only async-signal-safe calls: another thread may hold any lock.
[[noreturn]] void becomeTool(const ToolRequest& request, const std::string& path, char** argv,
                             const ChildStreams& streams, pid_t parent) {
    // setsid() also makes the tool the leader of a new group, so -pid names its group here too. No
    // death signal is set on this path, so the tool can outlive this process.
    if (request.leavesServer) {
        ::setsid();
    } else {
        if (!request.sharesCallersGroup) {
            ::setpgid(0, 0);
        }
        // Killed with the thread that waits for it, should this process die without ending it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no signal would ever come. A
        // different parent pid shows that.
        if (::getppid() != parent) {
            ::_exit(127);
        }
    }
    ::dup2(streams.input, STDIN_FILENO);
    ::dup2(streams.output, STDOUT_FILENO);
    ::dup2(streams.errors, STDERR_FILENO);
    // The tool starts with default signal handling and nothing blocked, whatever this process set up.
    struct sigaction defaults {};
    // Ignored signals and the blocked mask survive an exec, so both are reset by hand. The calls
    // for SIGKILL and SIGSTOP fail, which changes nothing.
    defaults.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) {
        ::sigaction(number, &defaults, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path.c_str(), argv, environ);
    // execve returns only on failure. The errno goes to execFailure() in the parent, and _exit
    // skips the exit handlers and unflushed buffers copied from it.
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(streams.execStatus, &error, sizeof error);
    ::_exit(127);
}

// A write to a pipe whose reader is gone raises SIGPIPE in the writing thread; here it is an
// answer (the tool stopped reading), not a reason to end the program.
class BrokenPipeGuard {
  public:
    BrokenPipeGuard() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
    }
    ~BrokenPipeGuard() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec now{0, 0};
        // Done while the signal is still blocked: a pending SIGPIPE would be delivered as soon as
        // the old mask is back. The zero timeout makes this a check and not a wait.
        while (::sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
        }
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

  private:
    sigset_t previous_;
};

using OutputSink = std::function<void(std::string_view)>;

// One stream the tool prints on, read as it comes and kept to the cap.
class Stream {
  public:
    Stream() = default;
    Stream(FileDescriptor fd, std::size_t cap, OutputSink sink)
        : fd_(std::move(fd)), cap_(cap), sink_(std::move(sink)) {}

    bool open() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    // False once the tool printed past the cap.
    bool readAvailable(Clock::time_point now) {
        char buffer[16384];
        const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
        if (got <= 0) {
            // End of file or a real error closes the stream; an interrupted or empty read leaves
            // it open for the next poll.
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                fd_.reset();
            }
            return !overflowed_;
        }
        // The count starts over only when there is a sink; without one the cap holds for the whole
        // run.
        if (sink_ && now - windowStart_ >= watchWindow) {
            windowStart_ = now;
            counted_ = 0;
        }
        const auto count = static_cast<std::size_t>(got);
        // With a cap of 10 and 8 already counted, a read of 5 has room for 2: two bytes are kept,
        // counted_ becomes 13 and the stream has overflowed.
        const std::size_t room = cap_ > counted_ ? cap_ - counted_ : 0;
        const std::size_t kept = overflowed_ ? 0 : std::min(room, count);
        counted_ += count;
        // Overflow is final. Later output is still read but dropped, so a tool that prints while
        // it is being stopped does not block on a full pipe.
        overflowed_ = overflowed_ || kept < count;
        if (kept > 0) {
            if (sink_) {
                sink_(std::string_view(buffer, kept));
            } else {
                collected_.append(buffer, kept);
            }
        }
        return !overflowed_;
    }
    std::string take() { return std::move(collected_); }

  private:
    FileDescriptor fd_;
    std::size_t cap_ = 0;
    OutputSink sink_;
    std::string collected_;
    std::size_t counted_ = 0;
    Clock::time_point windowStart_ = Clock::now();
    bool overflowed_ = false;
};

// Follows one started tool from its exec to its reaping. It refers to the request, the stopper and
// the registration, which must outlive it. The streams and the input are set before finish(),
// which can be called only once because it reaps the pid.
class Run {
  public:
    Run(const ToolRequest& request, pid_t pid, Stopper& stopper, Registration& registration)
        : request_(request),
          pid_(pid),
          stopper_(stopper),
          registration_(registration),
          target_(request.sharesCallersGroup ? pid : -pid),
          process_(openProcessDescriptor(pid)),
          terminateAt_(Clock::now() +
                       std::min<Clock::duration>(request.timeLimit, ToolRequest::untilStopped)),
          killAt_(terminateAt_ + request.killGrace) {}

    Stream output;
    Stream errors;
    FileDescriptor input;

    ToolResult finish() {
        std::size_t written = 0;
        while (!hasExited(pid_)) {
            // Looked at before the signals, so that a stop found in this pass also sends its
            // SIGTERM in this pass.
            if (stopper_.requested()) {
                // A stop shortens the grace but never extends it: a killGrace of 5 s becomes 1 s,
                // one of 200 ms stays.
                endEarly(ToolEnd::stopped, std::min<Clock::duration>(request_.killGrace, stopGrace));
            }
            signalWhenDue();
            waitForActivity(written);
        }
        // Whatever the tool left behind goes with it; the zombie leader keeps the group id reserved.
        const bool leaveGroup = (request_.leavesServer && !end_) || request_.sharesCallersGroup;
        // A tool that left the server and ended by itself keeps its descendants; one that was
        // ended early loses them. In the caller's group the tool leads no group of its own, so
        // there is none to kill.
        if (!leaveGroup) {
            ::kill(-pid_, SIGKILL);
        }
        registration_.release();
        ToolResult result;
        result.launched = true;
        result.exitCode = reap(pid_);
        // The last output may still be unread, and descendants may hold the pipes open, so reading
        // goes on after the exit, but only for drainGrace.
        drain(Clock::now() + drainGrace);
        result.output = output.take();
        result.errors = errors.take();
        result.end = end_.value_or(ToolEnd::exited);
        return result;
    }

  private:
    // The first reason stays; the earliest deadlines win (a stop at quit shortens a long grace).
    void endEarly(ToolEnd why, Clock::duration grace) {
        if (!end_) {
            end_ = why;
        }
        const auto now = Clock::now();
        // Say SIGTERM is due at 60 s and SIGKILL at 65 s. Too much output at 10 s with a 5 s grace
        // moves them to 10 and 15; a stop at 12 s with 1 s moves the kill to 13. Repeated calls,
        // one per pass after a stop, cannot push either back.
        terminateAt_ = std::min(terminateAt_, now);
        killAt_ = std::min(killAt_, now + grace);
    }

    void signalWhenDue() {
        const auto now = Clock::now();
        // SIGKILL is tested first, as SIGTERM is pointless once both are due. Setting terminated_
        // as well keeps a SIGTERM from following it.
        if (!killed_ && now >= killAt_) {
            ::kill(target_, SIGKILL);
            killed_ = terminated_ = true;
        } else if (!terminated_ && now >= terminateAt_) {
            // A stop or an overflow has already set its reason and only moved the deadline here;
            // without a reason it was the time limit.
            if (!end_) {
                end_ = ToolEnd::timedOut;
            }
            ::kill(target_, SIGTERM);
            terminated_ = true;
        }
    }

    std::optional<Clock::time_point> nextDeadline() const {
        // After SIGKILL no deadline remains, and only the exit itself is waited for.
        if (!terminated_) {
            return terminateAt_;
        }
        if (!killed_) {
            return killAt_;
        }
        return std::nullopt;
    }

    milliseconds timeout() const {
        auto wait = process_.valid() ? milliseconds(-1) : exitPollInterval;
        if (const auto deadline = nextDeadline()) {
            // Rounded up: 3.2 ms become 4. Rounded down, the last fraction of a millisecond would
            // be spent in polls with a timeout of 0.
            const auto left = std::chrono::ceil<milliseconds>(*deadline - Clock::now());
            const auto bounded = std::max(left, milliseconds(0));
            // The -1 means no limit and must not win the min. When polling for the exit, 4 ms left
            // gives 4 and 2 s left gives 10.
            wait = wait.count() < 0 ? bounded : std::min(wait, bounded);
        }
        return wait;
    }

    // Reads and writes what is ready, and returns when the tool may have exited, a deadline passed
    // or someone asked it to stop.
    void waitForActivity(std::size_t& written) {
        enum Slot { outputSlot, errorsSlot, inputSlot, processSlot, wakeSlot, slotCount };
        // poll() skips entries with descriptor -1 and leaves their revents at 0, so closed streams
        // keep their slots.
        pollfd fds[slotCount] = {
            {output.open() ? output.fd() : -1, POLLIN, 0},
            {errors.open() ? errors.fd() : -1, POLLIN, 0},
            {input.valid() ? input.get() : -1, POLLOUT, 0},
            {process_.valid() ? process_.get() : -1, POLLIN, 0},
            {stopper_.fd(), POLLIN, 0},
        };
        if (::poll(fds, slotCount, static_cast<int>(timeout().count())) <= 0) {
            return;
        }
        // processSlot needs no branch below: waking up is enough, because finish() asks
        // hasExited() next.
        const auto now = Clock::now();
        for (auto [slot, stream] : {std::pair{outputSlot, &output}, std::pair{errorsSlot, &errors}}) {
            // Any event leads to a read, not just POLLIN. A closed pipe may report only POLLHUP,
            // and unless the read meets end of file and closes the stream, poll() would return at
            // once each time.
            if (fds[slot].revents != 0 && !stream->readAvailable(now)) {
                endEarly(ToolEnd::printedTooMuch, request_.killGrace);
            }
        }
        if (fds[inputSlot].revents != 0) {
            feed(written);
        }
        // Reading sets the counter back to 0, without which poll() would no longer sleep. The
        // request itself stays in the stopper's flag.
        if (fds[wakeSlot].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read(stopper_.fd(), &count, sizeof count);
        }
    }

    void feed(std::size_t& written) {
        // The pipe may take only a part, and written carries the position to the next call: of
        // 100000 bytes with 65536 accepted, the next call offers 34464.
        const std::string_view rest = std::string_view(request_.input).substr(written);
        const ssize_t count = ::write(input.get(), rest.data(), rest.size());
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        }
        // Closing gives the tool its end-of-file; one that reads to the end would otherwise wait
        // forever. A write error closes too, since the tool no longer reads.
        if ((count < 0 && errno != EINTR && errno != EAGAIN) || written == request_.input.size()) {
            input.reset();
        }
    }

    void drain(Clock::time_point until) {
        while (output.open() || errors.open()) {
            const auto left = std::chrono::ceil<milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return;
            }
            pollfd fds[2] = {{output.open() ? output.fd() : -1, POLLIN, 0},
                             {errors.open() ? errors.fd() : -1, POLLIN, 0}};
            if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) {
                // A timeout or an interrupted poll goes back to the time check, which decides
                // whether to end.
                continue;
            }
            const auto now = Clock::now();
            if (fds[0].revents != 0 && !output.readAvailable(now)) {
                // Output past the cap may be found only now, after the exit; an earlier reason
                // still stays.
                end_ = end_.value_or(ToolEnd::printedTooMuch);
            }
            if (fds[1].revents != 0 && !errors.readAvailable(now)) {
                end_ = end_.value_or(ToolEnd::printedTooMuch);
            }
        }
    }

    const ToolRequest& request_;
    pid_t pid_;
    Stopper& stopper_;
    Registration& registration_;
    // The tool's group, or the tool alone when it shares ours.
    pid_t target_;
    FileDescriptor process_;
    // Declared before killAt_, which is computed from it: members are initialised in the order of
    // declaration.
    Clock::time_point terminateAt_;
    Clock::time_point killAt_;
    bool terminated_ = false;
    bool killed_ = false;
    std::optional<ToolEnd> end_;
};

ToolResult notStarted(std::string error) {
    ToolResult result;
    result.error = std::move(error);
    return result;
}

// Empty when the exec succeeded (the pipe closed with it), else the child's errno.
std::optional<int> execFailure(int statusReadEnd) {
    int error = 0;
    for (;;) {
        // Blocks until the exec closes the child's end, which reads as 0 bytes, or the errno
        // arrives. The caller must have closed its own write end, or end of file would never come.
        const ssize_t got = ::read(statusReadEnd, &error, sizeof error);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got == static_cast<ssize_t>(sizeof error) ? std::optional(error) : std::nullopt;
    }
}

ToolResult runTool(const void* owner, const ToolRequest& request, Stopper& stopper, const OutputSink& sink) {
    // Registered before anything is started, so a stop that arrives during the launch is kept in
    // the flag and found by the first pass of finish().
    Registration registration(owner, stopper);
    // The second test catches a watch that was let go before its thread got here.
    if (!registration.added() || stopper.requested()) {
        ToolResult stopped = notStarted(request.program + ": not started, the program is quitting");
        stopped.end = ToolEnd::stopped;
        return stopped;
    }
    const auto path = resolve(request.program);
    if (!path) {
        return notStarted(request.program + ": " + errorText(ENOENT));
    }
    FileDescriptor nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    auto output = makePipe();
    auto errors = makePipe();
    auto input = makePipe();
    auto execStatus = makePipe();
    if (!nothing.valid() || !output || !errors || !input || !execStatus) {
        return notStarted(request.program + ": " + errorText(errno));
    }
    const bool collects = !request.leavesServer;
    ChildStreams streams;
    // Without input the tool reads /dev/null and meets end of file at once.
    streams.input = request.input.empty() ? nothing.get() : input->read.get();
    streams.output = collects ? output->write.get() : nothing.get();
    streams.errors = !collects || request.errors == ToolRequest::Errors::discarded ? nothing.get()
                     : request.errors == ToolRequest::Errors::merged               ? output->write.get()
                                                                                   : errors->write.get();
    streams.execStatus = execStatus->write.get();

    // Built before the fork, because the child may not allocate. The pointers lead into the
    // request, and the first is the program as the caller wrote it, not the resolved path.
    std::vector<char*> argv;
    argv.reserve(request.arguments.size() + 2);
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const auto& argument : request.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // Taken before the fork, so that the child can compare it with getppid().
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        return notStarted(request.program + ": " + errorText(errno));
    }
    if (pid == 0) {
        becomeTool(request, *path, argv.data(), streams, parent);
    }
    if (!request.leavesServer && !request.sharesCallersGroup) {
        // Also here, so that the group exists before the first signal, whichever runs first.
        ::setpgid(pid, pid);
    }
    // The parent's copies of the child's ends must go: an open write end would keep the reads
    // below from ever seeing end of file, and an open read end would hide that the tool stopped
    // reading its input.
    execStatus->write.reset();
    output->write.reset();
    errors->write.reset();
    input->read.reset();
    if (const auto error = execFailure(execStatus->read.get())) {
        // The child exits right after its report, so reap() does not wait long and leaves no
        // zombie.
        registration.release();
        reap(pid);
        return notStarted(request.program + ": " + errorText(*error));
    }
    Run run(request, pid, stopper, registration);
    // A stream without a descriptor counts as closed from the start, so nothing polls it or waits
    // for it.
    run.output = Stream(collects ? std::move(output->read) : FileDescriptor(), request.outputCap, sink);
    const bool separate = collects && request.errors == ToolRequest::Errors::separate;
    run.errors = Stream(separate ? std::move(errors->read) : FileDescriptor(), request.outputCap, sink);
    // Non-blocking, because a tool may stop reading while its own output pipe is full. A blocking
    // write here would then leave both sides waiting for each other.
    if (!request.input.empty()) {
        ::fcntl(input->write.get(), F_SETFL, O_NONBLOCK);
        run.input = std::move(input->write);
    }
    // Covers finish(), where the input is written, and runs on the same thread, because a signal
    // mask belongs to one thread.
    std::optional<BrokenPipeGuard> quietPipe;
    if (!request.input.empty()) {
        quietPipe.emplace();
    }
    return run.finish();
}

// Runs one tool on its own thread; both callbacks are called on that thread. The destructor asks
// for the stop and joins, so it may wait for the grace and the drain, and it must not run inside
// one of those callbacks.
class ThreadWatch : public ToolWatch {
  public:
    ThreadWatch(const void* owner, ToolRequest request, OutputSink output,
                std::function<void(const ToolResult&)> ended)
        : thread_([this, owner, request = std::move(request), output = std::move(output),
                   ended = std::move(ended)] {
              const ToolResult result = runTool(owner, request, stopper_, output);
              if (ended) {
                  ended(result);
              }
          }) {}
    ~ThreadWatch() override {
        stopper_.request();
        thread_.join();
    }

  private:
    // Declared before thread_: the thread uses it as soon as it starts, and it has to exist by
    // then.
    Stopper stopper_;
    std::thread thread_;
};

}  // namespace

ProcessGroupToolRunner::~ProcessGroupToolRunner() {
    // Requests the stop but does not wait for runs on other threads; each ends its own tool.
    endAll();
}

ToolResult ProcessGroupToolRunner::run(const ToolRequest& request) {
    // Local to this call, yet endAll() and endEveryTool() reach it through the registry. The empty
    // sink makes the output collect in the result.
    Stopper stopper;
    return runTool(this, request, stopper, {});
}

std::unique_ptr<ToolWatch> ProcessGroupToolRunner::watch(ToolRequest request,
                                                         std::function<void(std::string_view)> output,
                                                         std::function<void(const ToolResult&)> ended) {
    return std::make_unique<ThreadWatch>(this, std::move(request), std::move(output), std::move(ended));
}

void ProcessGroupToolRunner::endAll() {
    Registry::instance().stop(this);
}

void ProcessGroupToolRunner::endEveryTool() {
    Registry::instance().close();
}

}  // namespace corvantis
