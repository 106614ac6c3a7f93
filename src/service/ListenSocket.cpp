/*
 * Finds the socket to serve on, preferring one passed by systemd and otherwise making one at the
 * given path. A passed descriptor is used only if it really is a listening SOCK_SEQPACKET socket.
 */
#include "ListenSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "service/ServiceSocket.h"

namespace corvantis::ListenSocket {
namespace {

constexpr int firstPassedFd = 3;

bool isSeqPacketListener(int fd) {
    int type = 0;
    int listening = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET)
        return false;
    // getsockopt overwrites the length, so it is set anew for the second query.
    length = sizeof listening;
    return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0;
}

}  // namespace

int fromSystemd() {
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    // Variables inherited from a parent name the parent's process id and don't match. Text that
    // isn't a number reads as 0 and fails too.
    if (!pid || !fds || std::strtol(pid, nullptr, 10) != ::getpid() || std::strtol(fds, nullptr, 10) < 1)
        return -1;
    // Children we might start must not think the sockets are theirs.
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    const int fd = firstPassedFd;
    if (!isSeqPacketListener(fd))
        return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

int open(const std::string& path, std::string& error) {
    if (const int passed = fromSystemd(); passed >= 0)
        return passed;
    // A directory that can't be made shows up as a failure to listen, which is what gets reported.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int fd = service::listenAt(path);
    if (fd < 0)
        error = "cannot listen at " + path + ": " + std::strerror(errno);
    return fd;
}

}  // namespace corvantis::ListenSocket
