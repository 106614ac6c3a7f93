#pragma once

#include <QString>

namespace corvantis {

// A lock held for the life of the process: where a copy runs without a session bus, it still keeps a
// second copy from starting (that one cannot be asked for its window, though). It is a file in the
// user's own runtime folder ($XDG_RUNTIME_DIR), used only when the folder is what the XDG rule promises
// (an absolute path to a folder of this user's with no access for others); a shared folder such as
// /tmp is never used. Beside it the process holds an abstract socket name of this user's, which no
// file can take away: where the file cannot serve (no such folder, or a file or link there that this
// user cannot open), that name alone is the lock, and `fallbackReason` says why. The kernel drops either lock
// when the process ends, however it ends.
class RuntimeDirLock {
  public:
    enum class Result { acquired, heldByAnother, unavailable };

    explicit RuntimeDirLock(QString name = QStringLiteral("corvantis.lock")) : name_(std::move(name)) {}
    ~RuntimeDirLock();
    RuntimeDirLock(const RuntimeDirLock&) = delete;
    RuntimeDirLock& operator=(const RuntimeDirLock&) = delete;

    Result acquire();

    // Why the lock is not the file, once acquire() has had to fall back; empty otherwise.
    const QString& fallbackReason() const { return fallbackReason_; }
    // The abstract socket name held beside the file ("@corvantis.lock-1000-3f2a…").
    QString fallbackName() const;

  private:
    Result acquireFile();
    Result acquireName();

    QString name_;
    int fd_ = -1;
    int socket_ = -1;
    QString fallbackReason_;
};

}  // namespace corvantis
