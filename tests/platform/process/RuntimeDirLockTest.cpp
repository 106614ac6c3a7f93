/*
 * Checks that one RuntimeDirLock at a time can be acquired, whether or not its file in
 * XDG_RUNTIME_DIR can be used. The fixture points that variable at a private temporary folder, and
 * the tests then spoil the folder, the variable or the file before they acquire. Two lock objects
 * in one process stand for two copies of the program, and destroying an object gives its lock up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include "process/RuntimeDirLock.h"

namespace corvantis {
namespace {

using Result = RuntimeDirLock::Result;

class RuntimeDirLockTest : public ::testing::Test {
  protected:
    RuntimeDirLockTest() : old_(qgetenv("XDG_RUNTIME_DIR")) {
        // Access for the owner alone is what makes the folder acceptable; with more, the lock
        // would report a fallback reason even in the tests that expect its file to serve.
        QFile::setPermissions(runtime_.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    ~RuntimeDirLockTest() override { qputenv("XDG_RUNTIME_DIR", old_); }

    QTemporaryDir runtime_;
    QByteArray old_;
};

TEST_F(RuntimeDirLockTest, OneHolderAtATimeUntilItEnds) {
    // The optional lets the test end the first holder at a chosen point, while the second object
    // stays and tries again.
    std::optional<RuntimeDirLock> first(std::in_place);
    EXPECT_EQ(first->acquire(), Result::acquired);
    RuntimeDirLock second;
    EXPECT_EQ(second.acquire(), Result::heldByAnother);
    first.reset();
    EXPECT_EQ(second.acquire(), Result::acquired);
}

// Where the file cannot serve, the name alone keeps a second copy out, and the lock says why.
TEST_F(RuntimeDirLockTest, NoFileCanDefeatTheLock) {
    const QString file = runtime_.filePath(QStringLiteral("corvantis.lock"));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString reason;
    };
    // Each entry spoils one condition and names the exact reason expected. The link case shows
    // that a link is refused rather than followed: its text is that of ELOOP, which open gives for
    // a final link under O_NOFOLLOW.
    const std::vector<Case> cases{
        {"a link in the file's place",
         [&] { ASSERT_TRUE(QFile::link(runtime_.filePath("elsewhere"), file)); },
         "the lock file " + file + " cannot be opened (Too many levels of symbolic links)"},
        {"no runtime folder", [] { qunsetenv("XDG_RUNTIME_DIR"); },
         QStringLiteral("XDG_RUNTIME_DIR is not a private folder of this user's")},
        {"a relative runtime folder", [] { qputenv("XDG_RUNTIME_DIR", "relative/run"); },
         QStringLiteral("XDG_RUNTIME_DIR is not a private folder of this user's")},
        {"a runtime folder others may enter",
         [&] {
             QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther);
         },
         QStringLiteral("XDG_RUNTIME_DIR is not a private folder of this user's")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        std::optional<RuntimeDirLock> first(std::in_place);
        EXPECT_EQ(first->acquire(), Result::acquired);
        EXPECT_EQ(first->fallbackReason(), c.reason);
        // These unnamed locks live only until the end of their statement, so the one acquired
        // after the reset does not block the next case.
        EXPECT_EQ(RuntimeDirLock().acquire(), Result::heldByAnother);
        first.reset();
        EXPECT_EQ(RuntimeDirLock().acquire(), Result::acquired);
        // Undoes whatever the case changed, variable, permissions or link, so that the next one
        // starts from a usable folder.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        QFile::setPermissions(runtime_.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(file);
    }
}

// As a lock file left by a copy that root ran in this session.
TEST_F(RuntimeDirLockTest, ALockFileThisUserMayNotOpenIsPassedOver) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop root (scripts/checks.d runs this unprivileged)";
    const QString file = runtime_.filePath(QStringLiteral("corvantis.lock"));
    // The temporary QFile creates the file and closes it again; without any permission bits,
    // opening it then fails for an ordinary user.
    QFile(file).open(QIODevice::WriteOnly);
    QFile::setPermissions(file, {});
    RuntimeDirLock first;
    EXPECT_EQ(first.acquire(), Result::acquired);
    EXPECT_EQ(first.fallbackReason(), "the lock file " + file + " cannot be opened (Permission denied)");
    EXPECT_EQ(RuntimeDirLock().acquire(), Result::heldByAnother);
}

// A copy that holds the file and one that finds a link there since still exclude each other.
TEST_F(RuntimeDirLockTest, TheFileAndTheNameAreHeldTogether) {
    RuntimeDirLock first;
    ASSERT_EQ(first.acquire(), Result::acquired);
    EXPECT_TRUE(first.fallbackReason().isEmpty());
    const QString file = runtime_.filePath(QStringLiteral("corvantis.lock"));
    // With its file replaced by a link, a newcomer can no longer meet the first lock there and
    // falls back to the name. It is kept out only because the first holder took the name along
    // with the file.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(runtime_.filePath("elsewhere"), file));
    EXPECT_EQ(RuntimeDirLock().acquire(), Result::heldByAnother);
}

}  // namespace
}  // namespace corvantis
