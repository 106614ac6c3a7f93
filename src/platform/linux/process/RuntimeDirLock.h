#pragma once

#include <QString>

namespace corvantis {

// A lock on a file in the user's own runtime folder ($XDG_RUNTIME_DIR), held for the life of the
// process: where a copy runs without a session bus, it still keeps a second copy from starting (that
// one cannot be asked for its window, though). The folder is used only when it is what the XDG rule
// promises (an absolute path to a folder of this user's with no access for others); a shared folder
// such as /tmp is never used. The kernel drops the lock when the process ends, however it ends.
class RuntimeDirLock {
  public:
    enum class Result { acquired, heldByAnother, unavailable };

    explicit RuntimeDirLock(QString name = QStringLiteral("corvantis.lock")) : name_(std::move(name)) {}
    ~RuntimeDirLock();
    RuntimeDirLock(const RuntimeDirLock&) = delete;
    RuntimeDirLock& operator=(const RuntimeDirLock&) = delete;

    Result acquire();

  private:
    QString name_;
    int fd_ = -1;
};

}  // namespace corvantis
