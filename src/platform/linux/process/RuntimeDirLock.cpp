#include "process/RuntimeDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <cerrno>

namespace corvantis {

namespace {

bool isPrivateFolderOfOurs(const QByteArray& path) {
    struct stat info {};
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

RuntimeDirLock::~RuntimeDirLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

RuntimeDirLock::Result RuntimeDirLock::acquire() {
    if (fd_ >= 0) {
        return Result::acquired;
    }
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (!isPrivateFolderOfOurs(folder)) {
        return Result::unavailable;
    }
    const QByteArray file = folder + '/' + QFile::encodeName(name_);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Result::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::heldByAnother : Result::unavailable;
    }
    fd_ = fd;
    return Result::acquired;
}

}  // namespace corvantis
