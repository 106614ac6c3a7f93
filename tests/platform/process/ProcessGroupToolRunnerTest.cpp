/*
 * Runs small shell scripts through ProcessGroupToolRunner and checks the output, the exit status,
 * how the run ended and which processes outlive it. The fixture writes each script into a
 * temporary directory, wraps it in a ToolRequest and hands that to the runner. Scripts whose
 * processes matter later write their ids to files there, which the tests read back and check. A
 * run blocks its caller, so tests that stop a tool from outside start it on a second thread and
 * join that before they read the result.
 */
#include "process/ProcessGroupToolRunner.h"

#include "HostileTools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace corvantis {
namespace {

using namespace std::chrono_literals;

class ProcessGroupToolRunnerTest : public ::testing::Test {
  protected:
    std::string script(const std::string& name, const std::string& body) {
        return hostile::writeTool(dir.filePath(QString::fromStdString(name)).toStdString(), body);
    }

    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    static ToolRequest request(const std::string& program, std::vector<std::string> arguments = {}) {
        ToolRequest request;
        request.program = program;
        request.arguments = std::move(arguments);
        // Generous for tools that end by themselves, so a loaded machine cannot cut them short.
        request.timeLimit = 5s;
        return request;
    }

    ToolResult run(const std::string& program, const std::vector<std::string>& arguments = {}) {
        return runner.run(request(program, arguments));
    }

    // For tools that do not end by themselves: after 1 s the tool is asked to stop, and one that
    // ignores this is killed 500 ms later, so such a test takes about 1.5 s.
    ToolResult runUntilStopped(const std::string& program) {
        ToolRequest bounded = request(program);
        bounded.timeLimit = 1s;
        bounded.killGrace = 500ms;
        return runner.run(bounded);
    }

    // Members are destroyed in reverse order, so the runner is gone before the directory with its
    // scripts is deleted.
    QTemporaryDir dir;
    ProcessGroupToolRunner runner;
};

using hostile::alive;

// A killed process closes its files a moment before it turns into a zombie.
bool diesSoon(int pid) {
    // Waits up to 200 times 10 ms, about 2 s, and leaves early once the process is gone. The check
    // after the loop gives the answer in both cases.
    for (int attempt = 0; attempt < 200 && alive(pid); ++attempt) {
        std::this_thread::sleep_for(10ms);
    }
    return !alive(pid);
}

// Gives 0 while the file is missing or still empty, which the polling loop in the selector test
// takes as "not written yet".
int readPid(const std::string& file) {
    int pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

// ECHILD means this process has no such child to collect, so the runner has already waited for it.
// That tells something only about a tool started directly; a helper the tool started is never our
// child, which is why helpers are checked with diesSoon. WNOHANG keeps the check from blocking on
// a tool that still runs.
bool reaped(int pid) {
    return ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST_F(ProcessGroupToolRunnerTest, CollectsBothStreamsInOrderAndTheExitStatus) {
    const auto result = run(script("tool", "echo out; echo err >&2; echo again; exit 3"));
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "out\nerr\nagain\n");
}

TEST_F(ProcessGroupToolRunnerTest, PassesArgumentsVerbatimWithoutAShell) {
    // The shell's printf repeats its format for each argument, so every argument gets its own
    // brackets and even the empty last one shows up, as "[]".
    const auto result =
        run(script("tool", "printf '[%s]\\n' \"$@\""), {"display", "a b", "$HOME", "; rm -rf x", ""});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "[display]\n[a b]\n[$HOME]\n[; rm -rf x]\n[]\n");
}

// Past its cap a tool is ended, whatever it prints on; what it printed up to the cap is kept.
TEST_F(ProcessGroupToolRunnerTest, EndsAToolThatPrintsTooMuch) {
    // 1048576 bytes are exactly the default cap: filling it is still a success, and only output
    // beyond it ends the tool.
    const auto atCap = run(script("tool", "head -c 1048576 /dev/zero | tr '\\0' x; exit 0"));
    EXPECT_TRUE(atCap.succeeded());
    EXPECT_EQ(atCap.output.size(), ToolRequest::defaultOutputCap);

    // The three cases are a tool that is itself the endless writer, a shell that ignores TERM and
    // passes that on to its child, and output on standard error, which counts towards the same cap
    // because the streams are merged by default.
    for (const std::string body : {"exec yes", "trap '' TERM; yes; sleep 1000", "yes >&2"}) {
        const auto endless = run(script("endless", body));
        EXPECT_EQ(endless.end, ToolEnd::printedTooMuch) << body;
        EXPECT_EQ(endless.reason(), "the tool printed too much");
        EXPECT_EQ(endless.exitCode, -1);
        EXPECT_EQ(endless.output.size(), ToolRequest::defaultOutputCap) << body;
    }
}

TEST_F(ProcessGroupToolRunnerTest, KeepsOrDropsStandardErrorAsAsked) {
    ToolRequest separate = request(script("tool", "echo out; echo err >&2"));
    separate.errors = ToolRequest::Errors::separate;
    const auto apart = runner.run(separate);
    EXPECT_EQ(apart.output, "out\n");
    EXPECT_EQ(apart.errors, "err\n");

    separate.errors = ToolRequest::Errors::discarded;
    const auto dropped = runner.run(separate);
    EXPECT_EQ(dropped.output, "out\n");
    EXPECT_EQ(dropped.errors, "");
}

// More than a pipe holds, to a tool that reads it all, and to one that reads nothing and exits.
TEST_F(ProcessGroupToolRunnerTest, FeedsTheInputAndSurvivesAToolThatStopsReading) {
    ToolRequest copy = request(script("tool", "wc -c"));
    // The runner has to go on writing while the tool reads, as 300000 bytes exceed the 65536 a
    // Linux pipe holds by default. The second tool exits with the input unread, and the write that
    // fails then must not turn its exit status 0 into a failure.
    copy.input = std::string(300000, 'p');
    const auto counted = runner.run(copy);
    EXPECT_TRUE(counted.succeeded());
    EXPECT_EQ(std::stoi(counted.output), 300000);

    copy.program = script("deaf", "exit 0");
    EXPECT_TRUE(runner.run(copy).succeeded());
}

TEST_F(ProcessGroupToolRunnerTest, LooksProgramsUpOnThePath) {
    script("on-path", "echo found \"$1\"");
    const QByteArray saved = qgetenv("PATH");
    // The script's directory goes in front and the old entries stay behind it. PATH belongs to the
    // whole process, so it is put back before the expectation.
    qputenv("PATH", QByteArray::fromStdString(dir.path().toStdString()) + ":" + saved);
    const auto result = run("on-path", {"it"});
    qputenv("PATH", saved);
    EXPECT_EQ(result.output, "found it\n");
}

TEST_F(ProcessGroupToolRunnerTest, ReportsProgramsThatCannotStart) {
    const auto missing = run(path("missing"));
    EXPECT_FALSE(missing.launched);
    EXPECT_FALSE(missing.error.empty());

    // The file exists but has no execute bit for anyone after the chmod, so the start fails as it
    // does for a missing file.
    const std::string plain = script("plain", "exit 0");
    ::chmod(plain.c_str(), 0644);
    const auto notExecutable = run(plain);
    EXPECT_FALSE(notExecutable.launched);
    EXPECT_FALSE(notExecutable.error.empty());
}

TEST_F(ProcessGroupToolRunnerTest, TerminatesAToolThatNeverExits) {
    // exec keeps the process id, so the id the shell wrote is that of the sleep which the runner
    // has to end and collect.
    const auto result =
        runUntilStopped(script("tool", "echo $$ > '" + path("pid") + "'; echo started; exec sleep 1000"));
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.end, ToolEnd::timedOut);
    EXPECT_EQ(result.reason(), "the tool did not finish in time");
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.output, "started\n");
    EXPECT_TRUE(reaped(readPid(path("pid"))));
}

TEST_F(ProcessGroupToolRunnerTest, KillsAToolThatIgnoresTheRequestToTerminate) {
    // The trap prints instead of exiting, so only the kill after the grace ends this tool. A shell
    // runs a trap once its foreground command has returned; the short sleeps let that happen well
    // within the 500 ms.
    const auto result = runUntilStopped(script("tool", "trap 'echo asked to stop' TERM; echo $$ > '" +
                                                           path("pid") + "'; while :; do sleep 0.05; done"));
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_NE(result.output.find("asked to stop"), std::string::npos);
    EXPECT_TRUE(reaped(readPid(path("pid"))));
}

TEST_F(ProcessGroupToolRunnerTest, LeavesNothingBehindThatTheToolStarted) {
    // The grandchild keeps the output pipe open and would otherwise hold the caller until it ends.
    const auto quick =
        run(script("quick", "sleep 1000 & echo $! > '" + path("quick-child") + "'; echo done"));
    EXPECT_EQ(quick.exitCode, 0);
    EXPECT_EQ(quick.output, "done\n");
    EXPECT_TRUE(diesSoon(readPid(path("quick-child"))));

    // Here the tool itself waits for its child, so the time limit ends the run, and the child has
    // to go with it.
    const auto hung =
        runUntilStopped(script("hung", "sleep 1000 & echo $! > '" + path("hung-child") + "'; wait"));
    EXPECT_EQ(hung.exitCode, -1);
    EXPECT_TRUE(diesSoon(readPid(path("hung-child"))));
}

// At the program's end a tool with long bounds (an area selection) goes at once, helpers and all.
TEST_F(ProcessGroupToolRunnerTest, EndAllEndsRunningToolsWithWhatTheyStarted) {
    const std::string tool = script(
        "selector", "sleep 1000 & echo $! > '" + path("helper") + "'; echo $$ > '" + path("pid") + "'; wait");
    ToolResult result;
    ToolRequest selection = request(tool);
    selection.timeLimit = ToolRequest::untilStopped;
    selection.killGrace = 1000s;
    // The result is written on this thread; the join before the expectations makes it ready to
    // read.
    std::thread caller([&] { result = runner.run(selection); });
    // The tool writes its own id after its helper's.
    for (int attempt = 0; attempt < 1000 && readPid(path("pid")) == 0; ++attempt) {
        std::this_thread::sleep_for(10ms);
    }
    // The thread is joined on this path too, because FAIL returns from the test and destroying a
    // joinable std::thread terminates the whole process.
    if (readPid(path("pid")) == 0) {
        runner.endAll();
        caller.join();
        FAIL() << "the tool never started its helper";
    }
    const auto asked = std::chrono::steady_clock::now();
    runner.endAll();
    caller.join();
    // Its own long grace does not hold up the end of the program.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
    EXPECT_EQ(result.end, ToolEnd::stopped);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(diesSoon(readPid(path("helper"))));
    EXPECT_TRUE(reaped(readPid(path("pid"))));
}

// A tool past its time limit that ignores the request to stop is still ended at once when the
// program quits, not after its own long grace.
TEST_F(ProcessGroupToolRunnerTest, EndAllCutsTheGraceOfAToolAlreadyAskedToStop) {
    ToolRequest stubborn = request(
        script("tool", "trap '' TERM; echo $$ > '" + path("pid") + "'; while :; do sleep 0.05; done"));
    stubborn.timeLimit = 100ms;
    stubborn.killGrace = 1000s;
    ToolResult result;
    std::thread caller([&] { result = runner.run(stubborn); });
    // The 100 ms limit has passed by now, so endAll meets the tool within its 1000 s grace. The
    // result still says timedOut, since the limit was what ended the run first.
    std::this_thread::sleep_for(500ms);
    const auto asked = std::chrono::steady_clock::now();
    runner.endAll();
    caller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
    EXPECT_EQ(result.end, ToolEnd::timedOut);
    EXPECT_TRUE(reaped(readPid(path("pid"))));
}

// A clipboard server the tool leaves behind outlives the run; anything else it left would not.
TEST_F(ProcessGroupToolRunnerTest, LeavesTheServerOfAToolThatHandsOverItsWork) {
    ToolRequest copy = request(script("copy", "sleep 1000 & echo $! > '" + path("server") + "'"));
    // The run succeeds while the background sleep lives on, so the test has to end that process
    // itself.
    copy.leavesServer = true;
    EXPECT_TRUE(runner.run(copy).succeeded());
    const int server = readPid(path("server"));
    EXPECT_TRUE(alive(server));
    ::kill(server, SIGKILL);
    EXPECT_TRUE(diesSoon(server));
}

TEST_F(ProcessGroupToolRunnerTest, WatchesAToolUntilItIsLetGo) {
    ToolRequest monitor =
        request(script("monitor", "echo $$ > '" + path("pid") +
                                      "'; trap '' TERM; while :; do echo change; sleep 0.05; done"));
    monitor.timeLimit = ToolRequest::untilStopped;
    // The loop below only sleeps and runs no event loop, so the callbacks arrive on another thread
    // and the values polled here must be atomic.
    std::atomic<int> chunks{0};
    std::atomic<bool> ended{false};
    ToolEnd end = ToolEnd::exited;
    auto watch = runner.watch(
        monitor, [&](std::string_view) { ++chunks; },
        [&](const ToolResult& result) {
            end = result.end;
            ended = true;
        });
    for (int attempt = 0; attempt < 1000 && chunks < 3; ++attempt) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(chunks, 3);
    const int pid = readPid(path("pid"));
    // Letting go of the watch returns only after the tool is dead and the end callback has run, so
    // what follows needs no waiting. The callbacks refer to locals of this test and must not come
    // later.
    watch.reset();
    EXPECT_TRUE(ended);
    EXPECT_EQ(end, ToolEnd::stopped);
    EXPECT_FALSE(alive(pid));
}

// Once the program quits nothing new starts, so a queued job cannot leave a tool behind.
TEST_F(ProcessGroupToolRunnerTest, RefusesEveryRunOnceTheProgramQuits) {
    const std::string tool = script("tool", "exit 0");
    // The statement runs in a child process, so the refusal, which also holds for a runner created
    // afterwards, does not reach the other tests. The child reports both conditions through its
    // exit code.
    EXPECT_EXIT(
        {
            ProcessGroupToolRunner::endEveryTool();
            ProcessGroupToolRunner other;
            const auto refused = other.run(request(tool));
            std::exit(refused.end == ToolEnd::stopped && !refused.launched ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvantis
