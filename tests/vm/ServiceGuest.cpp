#include "ServiceGuest.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

// Account copies, the bus configuration and both sockets live below this folder; the udev rule
// goes where udev looks for runtime rules.
const char* const scratch = "/run/vmtest";
const char* const busSocket = "/run/vmtest/system_bus_socket";
const char* const rulesFolder = "/run/udev/rules.d";

// Runs `argv` and waits for it; its exit status, or -1.
int runAndWait(std::vector<std::string> argv) {
    // `argv` is taken by value because execv wants writable char pointers, ended by a null one.
    // Exit 127 means the program could not be executed, as in a shell.
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (auto& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stop(pid_t& pid) {
    // kill() with 0 or -1 would signal a whole process group or nearly every process, so an unset
    // pid must not get past here.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // Allows 100 waits of 20 ms, about 2 s, before SIGKILL. Both ways out reap the child and set
    // the pid to -1, which makes a second stop() harmless.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// Reads a line from `fd` within `timeout`; empty when none came.
std::string readLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // Short polls let the deadline be checked about every 50 ms.
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        char c = 0;
        // Reading one byte at a time leaves whatever follows the newline in the pipe for the next
        // call. End of file returns at once, so a child that died is noticed before the timeout.
        if (::read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
    return {};
}

}  // namespace

// On failure the unique_ptr destroys the half-built guest, and the destructor ends the processes
// already started; those never started still have pid -1.
std::unique_ptr<ServiceGuest> ServiceGuest::start(const std::string& service, std::string& error) {
    std::unique_ptr<ServiceGuest> guest(new ServiceGuest());
    if (!guest->startUdev(error) || !guest->startBus(error) || !guest->startLogind(error) ||
        !guest->startService(service, error))
        return nullptr;
    return guest;
}

ServiceGuest::~ServiceGuest() {
    stop(service_);
    if (logindIn_ >= 0)
        ::close(logindIn_);
    stop(logind_);
    if (logindOut_ >= 0)
        ::close(logindOut_);
    stop(bus_);
}

// The service's user as the package's sysusers entry makes it, and an ordinary user for the seat, on
// copies of the account files mounted over the read-only ones.
bool ServiceGuest::addUsers(std::string& error) {
    // "/etc/passwd" is copied to "/run/vmtest/etc/passwd" with the new lines at its end, and the
    // copy is then bind-mounted over the original path. The file underneath stays unchanged.
    const auto extend = [&](const char* file, const std::string& lines) {
        const std::string copy = std::string(scratch) + file;
        std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
        std::ifstream original(file);
        std::ofstream out(copy);
        out << original.rdbuf() << lines;
        // Closing flushes the copy, so the whole file is there when it appears under the original
        // name.
        out.close();
        return ::mount(copy.c_str(), file, nullptr, MS_BIND, nullptr) == 0;
    };
    // Each number serves as both uid and gid, so the service's passwd entry begins
    // corvantisd:x:990:990.
    const std::string service = std::to_string(serviceUser);
    const std::string seat = std::to_string(seatUser);
    if (!extend("/etc/passwd", "corvantisd:x:" + service + ":" + service +
                                   ":Corvantis input service:/nonexistent:/usr/sbin/nologin\n"
                                   "seat:x:" +
                                   seat + ":" + seat + "::/run/vmtest/seat:/bin/sh\n") ||
        !extend("/etc/group", "corvantisd:x:" + service + ":\nseat:x:" + seat + ":\n")) {
        error = "the account files could not be extended";
        return false;
    }
    return true;
}

// The distribution's rules make every event node root:input 0660; the package's makes uinput the
// service's group's. Nodes made later (the checks' keyboards, the service's own) get the same.
bool ServiceGuest::startUdev(std::string& error) {
    if (!addUsers(error))
        return false;
    // getgrnam returns storage that a later lookup may overwrite, so the id is copied out.
    // startService() gives it to the service as its one supplementary group.
    const group* input = ::getgrnam("input");
    if (!input) {
        error = "the guest has no input group";
        return false;
    }
    inputGroup_ = input->gr_gid;
    // The guest runs chrooted into the host's root, where udev's tools would do nothing otherwise.
    ::setenv("SYSTEMD_IGNORE_CHROOT", "1", 1);
    // The rule has to be in place before udevd starts and the devices are replayed.
    std::filesystem::create_directories(rulesFolder);
    std::ofstream(std::string(rulesFolder) + "/70-corvantis.rules")
        << "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", GROUP=\"" << serviceGroup << "\", MODE=\"0660\"\n";
    // With --daemon the command returns once udevd is in the background, so this wait is short and
    // the daemon is not among the pids kept here.
    if (runAndWait({"/lib/systemd/systemd-udevd", "--daemon"}) != 0) {
        error = "systemd-udevd did not start";
        return false;
    }
    // Devices that existed before udevd started, uinput among them, had no rules applied;
    // replaying their "add" events does that now. settle then waits up to 30 s for the queue to
    // empty.
    runAndWait({"/usr/bin/udevadm", "trigger", "--action=add"});
    runAndWait({"/usr/bin/udevadm", "settle", "--timeout=30"});
    struct stat uinput {};
    // The group on the node itself is the proof that the rule was applied, whatever the two
    // commands above returned.
    if (::stat("/dev/uinput", &uinput) != 0 || uinput.st_gid != serviceGroup) {
        error = "udev did not give /dev/uinput to the service's group";
        return false;
    }
    return true;
}

bool ServiceGuest::startBus(std::string& error) {
    const std::string config = std::string(scratch) + "/system-bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path="
        << busSocket
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow user=\"*\"/><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    // The pid is stored at once, so the destructor ends the daemon even if the wait below fails.
    bus_ = ::fork();
    if (bus_ == 0) {
        ::execl("/usr/bin/dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile",
                ("--config-file=" + config).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 200 waits of 25 ms, 5 s in all. A daemon that could not be executed shows up here too,
    // as a socket that never appears.
    for (int i = 0; i < 200 && !std::filesystem::exists(busSocket); ++i)
        std::this_thread::sleep_for(25ms);
    if (!std::filesystem::exists(busSocket)) {
        error = "the system bus did not start";
        return false;
    }
    ::chmod(busSocket, 0666);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", (std::string("unix:path=") + busSocket).c_str(), 1);
    return true;
}

bool ServiceGuest::startLogind(std::string& error) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string program = (self / "vm_fake_logind").string();
    int in[2];
    int out[2];
    // O_CLOEXEC keeps these ends out of programs started later. The copies dup2 makes on stdin and
    // stdout do not carry the flag and survive the exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return false;
    logind_ = ::fork();
    if (logind_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent keeps the writing end of one pipe and the reading end of the other. Since it has
    // closed its copy of the child's output end, a child that dies gives end of file instead of a
    // 10 s wait.
    logindIn_ = in[1];
    logindOut_ = out[0];
    if (readLine(logindOut_, 10s) != "READY") {
        error = "the stand-in for logind did not start (" + program + ")";
        return false;
    }
    // The checks' own program is the client, as root: root is the user in front.
    return seat("active 0");
}

bool ServiceGuest::seat(const std::string& line) {
    const std::string sent = line + "\n";
    return ::write(logindIn_, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size()) &&
           readLine(logindOut_, 5s) == "OK";
}

void ServiceGuest::stopService() {
    stop(service_);
}

// Reuses the path kept by the first start. The old process is reaped before the new one is forked.
bool ServiceGuest::restartService(std::string& error) {
    stopService();
    return startService(servicePath_, error);
}

bool ServiceGuest::startService(const std::string& path, std::string& error) {
    servicePath_ = path;
    // The folder is handed to the service's user, who needs write access to it to create the
    // socket.
    const std::string folder = std::string(scratch) + "/corvantis";
    std::filesystem::create_directories(folder);
    ::chown(folder.c_str(), serviceUser, serviceGroup);
    // A socket left by an earlier process is removed, because the loop below takes the existence
    // of this path as the sign that the service is ready.
    socket_ = folder + "/socket";
    ::unlink(socket_.c_str());
    ::setenv("CORVANTIS_SERVICE_SOCKET", socket_.c_str(), 1);
    const gid_t input = inputGroup_;
    service_ = ::fork();
    if (service_ == 0) {
        // The unit's Nice=, set while still allowed to raise it.
        ::setpriority(PRIO_PROCESS, 0, -15);
        // Root's supplementary groups are replaced by input alone, then the gid changes, and the
        // uid last, since the earlier steps need root. Exit 126 marks a failure here, 127 a failed
        // exec.
        const gid_t groups[] = {input};
        if (::setgroups(1, groups) != 0 || ::setresgid(serviceGroup, serviceGroup, serviceGroup) != 0 ||
            ::setresuid(serviceUser, serviceUser, serviceUser) != 0)
            ::_exit(126);
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits up to 400 times 25 ms, 10 s, for the socket, and gives up early if the process ends.
    for (int i = 0; i < 400 && !std::filesystem::exists(socket_); ++i) {
        if (::waitpid(service_, nullptr, WNOHANG) == service_) {
            // waitpid has already reaped the child, and its number may be reused, so stop() must
            // not signal it.
            service_ = -1;
            error = "corvantisd ended at once (" + path + ")";
            return false;
        }
        std::this_thread::sleep_for(25ms);
    }
    // The process is still running in this case; its pid stays in service_ for stop() to end.
    if (!std::filesystem::exists(socket_)) {
        error = "corvantisd made no socket";
        return false;
    }
    return true;
}

}  // namespace corvantis::vmtest
