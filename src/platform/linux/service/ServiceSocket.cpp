/*
 * Wraps the Unix-domain SOCK_SEQPACKET calls the service connection is built on, so that one send
 * or receive moves one whole message. Interrupted calls are retried here, and other outcomes
 * become a small result code or -1 with errno set. Callers own the descriptors they get and close
 * them.
 */
#include "service/ServiceSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace corvantis::service {
namespace {

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the memset supplies: with Linux's
    // 108-byte sun_path, 107 bytes fit and 108 are refused.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int newSocket() {
    return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

}  // namespace

std::string socketPath() {
    const char* chosen = std::getenv("CORVANTIS_SERVICE_SOCKET");
    // A variable that is set but empty counts as not set.
    return chosen && *chosen ? std::string(chosen) : std::string(defaultSocketPath);
}

SendResult sendMessage(int fd, std::span<const std::uint8_t> message) {
    for (;;) {
        // MSG_NOSIGNAL turns a write to a vanished peer into an error instead of a SIGPIPE that
        // would end the process.
        const ssize_t sent = ::send(fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(message.size()))
            return SendResult::sent;
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return SendResult::wouldBlock;
        return SendResult::failed;
    }
}

ReceiveResult receiveMessage(int fd, std::span<std::uint8_t> buffer, std::size_t& size) {
    for (;;) {
        // MSG_TRUNC makes the kernel report the datagram's real length.
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (got > 0) {
            size = static_cast<std::size_t>(got);
            // With a 65536-byte buffer, a 70000-byte datagram gives size 70000 and oversized, so
            // use size to slice the buffer only after `message`.
            return size > buffer.size() ? ReceiveResult::oversized : ReceiveResult::message;
        }
        if (got == 0)
            return ReceiveResult::closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return ReceiveResult::wouldBlock;
        return errno == ECONNRESET ? ReceiveResult::closed : ReceiveResult::failed;
    }
}

std::optional<PeerCredentials> peerCredentials(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address))
        return -1;
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may overwrite errno, so the cause is kept for the caller.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int listenAt(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address))
        return -1;
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    ::unlink(path.c_str());
    // bind() applies the umask, so chmod sets the mode explicitly, and does so before listen()
    // lets anyone connect.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0666) != 0 || ::listen(fd, 8) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace corvantis::service
