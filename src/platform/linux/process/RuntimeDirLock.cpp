#include "process/RuntimeDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

namespace corvantis {

namespace {

bool isPrivateFolderOfOurs(const QByteArray& path) {
    struct stat info {};
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The owner of the socket that holds an abstract name, or -1 when nobody answers there.
long ownerOf(const sockaddr_un& address, socklen_t length) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return -1;
    }
    long owner = -1;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        ::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0) {
        owner = static_cast<long>(credentials.uid);
    }
    ::close(probe);
    return owner;
}

}  // namespace

RuntimeDirLock::~RuntimeDirLock() {
    for (const int fd : {fd_, socket_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// Per user and per runtime folder: the copies of one session share it, and a session (or a test)
// with a runtime folder of its own does not meet another's.
QString RuntimeDirLock::fallbackName() const {
    const QByteArray folder =
        QCryptographicHash::hash(qgetenv("XDG_RUNTIME_DIR"), QCryptographicHash::Sha1).toHex().left(12);
    return QLatin1Char('@') + name_ + QLatin1Char('-') + QString::number(::getuid()) + QLatin1Char('-') +
           QString::fromLatin1(folder);
}

// Both, whenever both can be had: a copy that could open the file and one that could not (a link put
// there since) still exclude each other through the name.
RuntimeDirLock::Result RuntimeDirLock::acquire() {
    if (fd_ >= 0 || socket_ >= 0) {
        return Result::acquired;
    }
    const Result file = acquireFile();
    if (file == Result::heldByAnother) {
        return file;
    }
    const Result name = acquireName();
    if (name == Result::heldByAnother) {
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
        return name;
    }
    if (file == Result::acquired) {
        fallbackReason_.clear();
    }
    return file == Result::acquired ? file : name;
}

RuntimeDirLock::Result RuntimeDirLock::acquireFile() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (!isPrivateFolderOfOurs(folder)) {
        fallbackReason_ = QStringLiteral("XDG_RUNTIME_DIR is not a private folder of this user's");
        return Result::unavailable;
    }
    const QByteArray file = folder + '/' + QFile::encodeName(name_);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A link planted there, or a file another user (root) left: it must not decide anything.
        fallbackReason_ = QStringLiteral("the lock file %1 cannot be opened (%2)")
                              .arg(QFile::decodeName(file), QString::fromLocal8Bit(std::strerror(errno)));
        return Result::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        fallbackReason_ = QStringLiteral("the lock file %1 cannot be locked (%2)")
                              .arg(QFile::decodeName(file), QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return held ? Result::heldByAnother : Result::unavailable;
    }
    fallbackReason_.clear();
    fd_ = fd;
    return Result::acquired;
}

// Abstract names belong to no folder: nothing on disk can take or fake one. Anyone may bind any name,
// though, so a name held by another user's socket does not count as a running copy of ours.
RuntimeDirLock::Result RuntimeDirLock::acquireName() {
    const QByteArray name = fallbackName().mid(1).toUtf8();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) + 1 > sizeof address.sun_path) {
        return Result::unavailable;
    }
    std::memcpy(address.sun_path + 1, name.constData(), static_cast<std::size_t>(name.size()));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Result::unavailable;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 1) == 0) {
        socket_ = fd;
        return Result::acquired;
    }
    const bool taken = errno == EADDRINUSE;
    ::close(fd);
    if (!taken) {
        return Result::unavailable;
    }
    const long owner = ownerOf(address, length);
    if (owner == static_cast<long>(::getuid())) {
        return Result::heldByAnother;
    }
    fallbackReason_ += QStringLiteral("; the name %1 is held by another user").arg(fallbackName());
    return Result::unavailable;
}

}  // namespace corvantis
