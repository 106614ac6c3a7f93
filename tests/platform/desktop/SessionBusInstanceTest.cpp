// Single instance over the session bus, against a private bus daemon.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>

#include "PrivateDbus.h"
#include "desktop/SessionBusInstance.h"

namespace corvantis {
namespace {

using Claim = SessionBusInstance::Claim;

class SessionBusInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus_.started()) {
            GTEST_SKIP() << "dbus-daemon could not be started (the dbus package provides it)";
        }
    }

    // Claims on a worker thread, as a second process would block on its own, while this thread
    // dispatches the calls that reach the instances living here.
    static std::vector<Claim> claimTogether(const std::vector<SessionBusInstance*>& launches) {
        // Each worker writes just its own element and the vector never grows, so the results need
        // no lock.
        std::vector<Claim> claims(launches.size(), Claim::noBus);
        std::atomic<int> ready = 0;
        std::atomic<int> finished = 0;
        std::vector<std::thread> threads;
        for (size_t i = 0; i < launches.size(); ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                // Workers spin until the last one has started, so that the claims overlap as
                // closely as possible instead of running in the order of thread creation.
                while (ready < static_cast<int>(launches.size())) {
                }
                claims[i] = launches[i]->claim();
                ++finished;
            });
        }
        const QDeadlineTimer deadline(30000);
        // Joining straight away would block the thread that has to answer for the instances, and a
        // claim waiting for such an answer could not get it. The loop therefore pumps until the
        // workers are done or 30 seconds have passed.
        while (finished < static_cast<int>(launches.size()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Joining also makes the workers' writes to claims visible here before the vector is
        // returned.
        for (auto& thread : threads) {
            thread.join();
        }
        return claims;
    }

    PrivateBus bus_;
};

TEST_F(SessionBusInstanceTest, ASecondLaunchAsksTheFirstForItsWindowAndEnds) {
    SessionBusInstance first(bus_.connect());
    int shown = 0;
    first.onActivate = [&] { ++shown; };
    // Nobody owns the name yet, so this claim needs no answer from another instance and can run on
    // the test's own thread.
    ASSERT_EQ(first.claim(), Claim::owner);
    EXPECT_EQ(first.objectPath(), "/org/corvantis/Corvantis");

    SessionBusInstance second(bus_.connect());
    EXPECT_EQ(claimTogether({&second}), std::vector{Claim::handedOver});
    EXPECT_EQ(shown, 1);
}

TEST_F(SessionBusInstanceTest, LaunchesAtTheSameMomentLeaveExactlyOneRunning) {
    for (int round = 0; round < 5; ++round) {
        // A new name for each round, Race0 to Race4, keeps one round's ownership out of the next.
        const QString name = QStringLiteral("org.corvantis.Race%1").arg(round);
        SessionBusInstance a(bus_.connect(), name);
        SessionBusInstance b(bus_.connect(), name);
        SessionBusInstance c(bus_.connect(), name);
        int shown = 0;
        // Any of the three may win, so they share one counter. It must reach 2, one request from
        // each of the two launches that lost.
        for (auto* launch : {&a, &b, &c}) {
            launch->onActivate = [&] { ++shown; };
        }
        auto claims = claimTogether({&a, &b, &c});
        // The winner's position is not predictable. Sorting removes it from the comparison and
        // relies on owner coming before handedOver in the enumeration.
        std::sort(claims.begin(), claims.end());
        EXPECT_EQ(claims, (std::vector{Claim::owner, Claim::handedOver, Claim::handedOver}))
            << "round " << round;
        EXPECT_EQ(shown, 2);
    }
}

TEST_F(SessionBusInstanceTest, TheNameIsFreeAgainOnceTheOwnerHasGone) {
    {
        // The inner scope destroys the owner before the next claim, which is what gives the name
        // back.
        SessionBusInstance first(bus_.connect());
        ASSERT_EQ(first.claim(), Claim::owner);
    }
    SessionBusInstance next(bus_.connect());
    EXPECT_EQ(next.claim(), Claim::owner);
}

TEST_F(SessionBusInstanceTest, AnOwnerThatDoesNotAnswerIsNotJoinedByASecondCopy) {
    // This connection holds the name but exports no object to answer a request, so the launch may
    // report neither ownership nor a handover.
    QDBusConnection squatter = bus_.connect();
    ASSERT_TRUE(squatter.registerService(SessionBusInstance::defaultName));
    SessionBusInstance launch(bus_.connect());
    EXPECT_EQ(launch.claim(), Claim::unresponsive);
}

TEST_F(SessionBusInstanceTest, WithoutASessionBusItSaysSo) {
    // No connection was ever opened under this name, so Qt hands back one that is not connected.
    SessionBusInstance launch(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_EQ(launch.claim(), Claim::noBus);
}

TEST_F(SessionBusInstanceTest, NothingIsLeftInTheRuntimeOrTemporaryFolder) {
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    {
        SessionBusInstance first(bus_.connect());
        ASSERT_EQ(first.claim(), Claim::owner);
        // The folder is checked while the owner is still alive, because a file removed on
        // destruction would go unnoticed later.
        EXPECT_TRUE(QDir(runtime.path()).isEmpty());
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

}  // namespace
}  // namespace corvantis
