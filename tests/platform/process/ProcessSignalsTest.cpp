#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "TapFakes.h"
#include "process/ProcessSignals.h"

namespace corvantis {
namespace {

// Runs `body` in a child and reports whether the child stopped instead of exiting.
bool childStops(void (*body)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        // A group of its own whose parent is outside it: the kernel discards stop signals for an
        // orphaned group, which would hide the very stop this looks for.
        ::setpgid(0, 0);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return true;
    }
    return false;
}

TEST(ProcessSignals, JobControlStopsNoLongerStopTheProcess) {
    EXPECT_TRUE(childStops([] { ::raise(SIGTSTP); })) << "the check itself must see a stop";
    for (int number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        static int current;
        current = number;
        EXPECT_FALSE(childStops([] {
            ProcessSignals::ignoreJobControlStops();
            ::raise(current);
        })) << strsignal(number);
    }
}

// A write to a closed pipe fails instead of ending the program.
TEST(ProcessSignals, ABrokenPipeIsAnErrorNotTheEnd) {
    const auto writeToAClosedPipe = [] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(3);
        ::close(ends[0]);
        const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
        ::_exit(failed ? 0 : 4);
    };
    EXPECT_EXIT(writeToAClosedPipe(), ::testing::KilledBySignal(SIGPIPE), "");
    EXPECT_EXIT(
        {
            ProcessSignals::ignoreBrokenPipes();
            writeToAClosedPipe();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TerminationSignals, EachSignalIsHandedToTheEventLoop) {
    testing::ensureApplication();
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        int calls = 0;
        TerminationSignals handler([&calls] { ++calls; });
        ::raise(number);
        QElapsedTimer waited;
        waited.start();
        while (calls == 0 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(calls, 1) << strsignal(number);
    }
}

}  // namespace
}  // namespace corvantis
