// The seat as logind tells it, with the VM test's stand-in for logind on a private bus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "LogindSeatMonitor.h"
#include "PrivateDbus.h"
#include "TapFakes.h"

namespace corvantis {
namespace {

using testing::spinUntil;

#ifndef CORVANTIS_FAKE_LOGIND
#define CORVANTIS_FAKE_LOGIND ""
#endif

class FakeLogind {
  public:
    explicit FakeLogind(const QString& busAddress) {
        auto environment = QProcessEnvironment::systemEnvironment();
        // D-Bus clients look up the system bus through this variable, so the child registers on
        // the private bus and not on the machine's own.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(CORVANTIS_FAKE_LOGIND), {});
        ready_ = waitFor("READY");
    }
    // Closing its input asks the child to end; it is killed if it has not done so within three
    // seconds, and the last wait collects it.
    ~FakeLogind() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished();
    }
    bool ready() const { return ready_; }
    // OK only means that the command was taken. The change reaches the monitor over the bus, so
    // the test still waits for the state after each command.
    bool tell(const char* line) {
        process_.write(QByteArray(line) + '\n');
        return waitFor("OK");
    }

  private:
    // Takes at most one line per round and drops any that is not the word. An unfinished line
    // stays buffered until its end arrives.
    bool waitFor(const char* word) {
        return spinUntil([&] {
            process_.waitForReadyRead(10);
            return process_.canReadLine() && process_.readLine().trimmed() == word;
        });
    }

    QProcess process_;
    bool ready_ = false;
};

TEST(LogindSeatMonitorTest, FollowsTheActiveSessionsUserAndItsLock) {
    PrivateBus bus;
    ASSERT_TRUE(bus.started());
    LogindSeatMonitor seat(bus.connect());
    int changes = 0;
    seat.onChanged([&] { ++changes; });
    spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(seat.state().known) << "nobody answers yet";

    FakeLogind logind(bus.address());
    ASSERT_TRUE(logind.ready());
    ASSERT_TRUE(logind.tell("active 1000"));
    ASSERT_TRUE(spinUntil([&] { return seat.state().activeUser == 1000u; }));
    EXPECT_TRUE(seat.state().known);
    EXPECT_FALSE(seat.state().locked);

    ASSERT_TRUE(logind.tell("lock"));
    ASSERT_TRUE(spinUntil([&] { return seat.state().locked; }));
    ASSERT_TRUE(logind.tell("unlock"));
    ASSERT_TRUE(spinUntil([&] { return !seat.state().locked; }));

    ASSERT_TRUE(logind.tell("active 1001"));
    ASSERT_TRUE(spinUntil([&] { return seat.state().activeUser == 1001u; }));
    // The new session's lock is followed, not the old one's.
    ASSERT_TRUE(logind.tell("lock"));
    ASSERT_TRUE(spinUntil([&] { return seat.state().locked; }));

    // A seat with no session in front is still known; it just has no user. Only the loss of
    // logind, below, clears known.
    ASSERT_TRUE(logind.tell("none"));
    ASSERT_TRUE(spinUntil([&] { return seat.state().known && !seat.state().activeUser; }));
    const int before = changes;
    ASSERT_TRUE(logind.tell("quit"));
    ASSERT_TRUE(spinUntil([&] { return !seat.state().known; })) << "logind gone: nobody is served";
    EXPECT_GT(changes, before);
}

}  // namespace
}  // namespace corvantis
