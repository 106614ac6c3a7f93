/*
 * Listens on a unix stream socket and collects connections on a background thread without reading
 * or answering them. If any step of the setup fails, the listening descriptor stays at -1 and no
 * thread starts.
 */
#include "HungSoundServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace corvantis::vmtest {

HungSoundServer::HungSoundServer(std::string path) : path_(std::move(path)) {
    ::unlink(path_.c_str());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // On Linux sun_path holds 108 bytes: 107 characters fit with their closing zero, 108 are
    // refused.
    if (path_.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    thread_ = std::thread([this] { acceptLoop(); });
}

HungSoundServer::~HungSoundServer() {
    stopping_ = true;
    // Joined before the descriptors are closed, because the thread polls listenFd_ and fills
    // clients_ without a lock.
    if (thread_.joinable())
        thread_.join();
    for (int client : clients_)
        ::close(client);
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
    }
}

// Connections are kept open and never read, so the client sees a server that is there but silent.
void HungSoundServer::acceptLoop() {
    while (!stopping_) {
        pollfd ready{.fd = listenFd_, .events = POLLIN, .revents = 0};
        // The 100 ms limit lets the loop notice stopping_ when nobody connects.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            clients_.push_back(client);
    }
}

}  // namespace corvantis::vmtest
