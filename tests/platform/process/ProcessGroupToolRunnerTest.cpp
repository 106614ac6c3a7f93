#include "process/ProcessGroupToolRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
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
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // Generous for tools that end by themselves, so a loaded machine cannot cut them short.
    ToolResult run(const std::string& program, const std::vector<std::string>& arguments = {}) {
        return runner.run(program, arguments, 5s, 6s);
    }

    ToolResult runUntilStopped(const std::string& program) { return runner.run(program, {}, 1s, 1500ms); }

    QTemporaryDir dir;
    ProcessGroupToolRunner runner;
};

// Alive means neither gone nor a zombie waiting for whoever inherited it.
bool alive(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    const auto state = line.substr(line.rfind(')') + 2, 1);
    return state != "Z" && state != "X";
}

// A killed process closes its files a moment before it turns into a zombie.
bool diesSoon(int pid) {
    for (int attempt = 0; attempt < 200 && alive(pid); ++attempt) {
        std::this_thread::sleep_for(10ms);
    }
    return !alive(pid);
}

int readPid(const std::string& file) {
    int pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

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
    const auto result =
        run(script("tool", "printf '[%s]\\n' \"$@\""), {"display", "a b", "$HOME", "; rm -rf x", ""});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "[display]\n[a b]\n[$HOME]\n[; rm -rf x]\n[]\n");
}

// The tool is never held up by a full pipe, and only the first 16 KiB are kept, with a line saying so.
TEST_F(ProcessGroupToolRunnerTest, ReadsEverythingTheToolPrintsButKeepsOnlyTheStart) {
    const auto result = run(script("tool", "head -c 300000 /dev/zero | tr '\\0' x; exit 0"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, std::string(16 * 1024, 'x') + "\n[output cut after 16 KiB]");

    const auto endless = runUntilStopped(script("endless", "exec yes"));
    EXPECT_EQ(endless.exitCode, -1);
    EXPECT_EQ(endless.output.size(), 16 * 1024 + std::string("\n[output cut after 16 KiB]").size());

    const auto small = run(script("small", "printf 'short'"));
    EXPECT_EQ(small.output, "short");
}

TEST_F(ProcessGroupToolRunnerTest, ReportsProgramsThatCannotStart) {
    const auto missing = run(path("missing"));
    EXPECT_FALSE(missing.launched);
    EXPECT_FALSE(missing.error.empty());

    const std::string plain = script("plain", "exit 0");
    ::chmod(plain.c_str(), 0644);
    const auto notExecutable = run(plain);
    EXPECT_FALSE(notExecutable.launched);
    EXPECT_FALSE(notExecutable.error.empty());
}

TEST_F(ProcessGroupToolRunnerTest, TerminatesAToolThatNeverExits) {
    const auto result =
        runUntilStopped(script("tool", "echo $$ > '" + path("pid") + "'; echo started; exec sleep 1000"));
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.output, "started\n");
    EXPECT_TRUE(reaped(readPid(path("pid"))));
}

TEST_F(ProcessGroupToolRunnerTest, KillsAToolThatIgnoresTheRequestToTerminate) {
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
    std::thread caller([&] { result = runner.run(tool, {}, 1000s, 1001s); });
    // The tool writes its own id after its helper's.
    for (int attempt = 0; attempt < 1000 && readPid(path("pid")) == 0; ++attempt) {
        std::this_thread::sleep_for(10ms);
    }
    if (readPid(path("pid")) == 0) {
        runner.endAll();
        caller.join();
        FAIL() << "the tool never started its helper";
    }
    runner.endAll();
    caller.join();
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(diesSoon(readPid(path("helper"))));
    EXPECT_TRUE(reaped(readPid(path("pid"))));
}

}  // namespace
}  // namespace corvantis
