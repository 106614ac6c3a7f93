// The helper tools as the application runs them (through the tool runner, in a group of their own,
// within the application's limits), in front of a ddcutil or a screen grabber that misbehaves.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <map>

#include "HostileTools.h"
#include "process/ProcessGroupToolRunner.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;

// Plants misbehaving scripts under the names the helper tools look for, runs the real tools
// through ProcessGroupToolRunner, and checks that every run fails, returns at most 1024 bytes and
// leaves no process behind. The tools inherit this process's environment, so SetUp and the tests
// change the real variables and TearDown puts them back. The scripts share one file, `pids`, from
// which the survivors are counted after the last run.
class HostileHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = {{"PATH", qgetenv("PATH")},
                  {"DISPLAY", qgetenv("DISPLAY")},
                  {"WAYLAND_DISPLAY", qgetenv("WAYLAND_DISPLAY")},
                  {"CORVANTIS_DDCUTIL", qgetenv("CORVANTIS_DDCUTIL")}};
        // The folder goes in front, so the planted scripts win while the shell and cat are still
        // found behind it. The old value was saved above, before this change.
        qputenv("PATH", folder.path().toLocal8Bit() + ":" + saved_.at("PATH"));
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // qgetenv gives a null array for a variable that was not set. It must be unset again,
            // because writing it back would leave it set but empty.
            value.isNull() ? qunsetenv(name.c_str()) : qputenv(name.c_str(), value);
        }
    }

    std::string tool(const std::string& name, const std::string& body) {
        return hostile::writeTool(folder.filePath(QString::fromStdString(name)).toStdString(), body);
    }

    // The application's bounds for the DDC tool, shortened.
    ToolResult runAsTheApplicationDoes(const char* program, std::vector<std::string> arguments) {
        ToolRequest request;
        request.program = program;
        request.arguments = std::move(arguments);
        request.timeLimit = 2s;
        request.killGrace = 500ms;
        return ProcessGroupToolRunner().run(request);
    }

    QTemporaryDir folder;
    // Declared after `folder` because members are initialised in order of declaration and this one
    // asks `folder` for a path.
    const std::string pids = folder.filePath("pids").toStdString();

  private:
    std::map<std::string, QByteArray> saved_;
};

TEST_F(HostileHelpersTest, TheDdcToolEndsWithEverythingDdcutilStarted) {
    for (const auto& behaviour : hostile::behaviours(pids)) {
        SCOPED_TRACE(behaviour.name);
        qputenv("CORVANTIS_DDCUTIL", QByteArray::fromStdString(tool("ddcutil", behaviour.body)));
        const auto result = runAsTheApplicationDoes(CORVANTIS_DDC_TOOL, {"display", "list"});
        EXPECT_FALSE(result.succeeded());
        EXPECT_LE(result.output.size(), 1024u);
    }
    // Counted once after the loop, so a process left by any of the behaviours fails the test.
    EXPECT_EQ(hostile::survivors(pids), 0);
}

TEST_F(HostileHelpersTest, TheCaptureToolEndsWithEverythingTheGrabberStarted) {
    qputenv("DISPLAY", ":99");
    // With DISPLAY set and no Wayland display, the tool takes its X11 route, where maim and xclip
    // are used.
    qunsetenv("WAYLAND_DISPLAY");
    // This xclip accepts whatever it is given, so a failed run cannot be put down to the clipboard
    // step.
    tool("xclip", "cat > /dev/null");
    for (const auto& behaviour : hostile::behaviours(pids)) {
        SCOPED_TRACE(behaviour.name);
        tool("maim", behaviour.body);
        for (const auto& arguments : {std::vector<std::string>{"-c", "-x"}, {"-i", "-c", "-x"}}) {
            const auto result = runAsTheApplicationDoes(CORVANTIS_CAPTURE_TOOL, arguments);
            EXPECT_FALSE(result.succeeded());
            EXPECT_LE(result.output.size(), 1024u);
        }
    }
    EXPECT_EQ(hostile::survivors(pids), 0);
}

}  // namespace
}  // namespace corvantis
