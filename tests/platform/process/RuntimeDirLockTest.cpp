#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "process/RuntimeDirLock.h"

namespace corvantis {
namespace {

using Result = RuntimeDirLock::Result;

class RuntimeDirLockTest : public ::testing::Test {
  protected:
    RuntimeDirLockTest() : old_(qgetenv("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime_.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    ~RuntimeDirLockTest() override { qputenv("XDG_RUNTIME_DIR", old_); }

    QTemporaryDir runtime_;
    QByteArray old_;
};

TEST_F(RuntimeDirLockTest, OneHolderAtATimeUntilItEnds) {
    std::optional<RuntimeDirLock> first(std::in_place);
    EXPECT_EQ(first->acquire(), Result::acquired);
    RuntimeDirLock second;
    EXPECT_EQ(second.acquire(), Result::heldByAnother);
    first.reset();
    EXPECT_EQ(second.acquire(), Result::acquired);
}

TEST_F(RuntimeDirLockTest, OnlyAPrivateAbsoluteRuntimeFolderIsUsed) {
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeDirLock().acquire(), Result::unavailable) << "unset: never a shared folder instead";
    qputenv("XDG_RUNTIME_DIR", "relative/run");
    EXPECT_EQ(RuntimeDirLock().acquire(), Result::unavailable);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
    EXPECT_EQ(RuntimeDirLock().acquire(), Result::unavailable) << "others may enter it";
}

}  // namespace
}  // namespace corvantis
