/*
 * Checks that a second launch reaches the first over a local socket and makes it show its window,
 * that a leftover socket file does not block a start, and that unknown requests are ignored.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "SingleInstance.h"
#include "WindowFixture.h"

namespace corvantis {
namespace {

class SingleInstanceTest : public ::testing::Test {
  protected:
    SingleInstanceTest() {
        ensureApplication();
        // Points the socket at this test's own temporary directory, away from a running program's.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, SecondLaunchAsksTheFirstForItsWindow) {
    SingleInstance first;
    int shown = 0;
    ASSERT_TRUE(first.listen([&] { ++shown; }));
    EXPECT_TRUE(first.socketPath().startsWith(runtime.path()));

    SingleInstance second;
    EXPECT_TRUE(second.handOverToRunning());
    // The request arrives through the event loop, so the count is polled rather than read at once.
    QTRY_COMPARE(shown, 1);
}

TEST_F(SingleInstanceTest, NothingRunningMeansStartNormallyEvenOverAStaleSocket) {
    SingleInstance next;
    // What a crashed instance leaves behind: the socket's file with nobody listening.
    QFile stale(next.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_FALSE(next.handOverToRunning());
    EXPECT_TRUE(next.listen([] {}));
}

TEST_F(SingleInstanceTest, OtherRequestsDoNothing) {
    SingleInstance first;
    int shown = 0;
    ASSERT_TRUE(first.listen([&] { ++shown; }));
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write("quit\n");
    socket.waitForBytesWritten(1000);
    // Gives the request time to be delivered, so that zero means ignored, not unread.
    QTest::qWait(100);
    EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace corvantis
