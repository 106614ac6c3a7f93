/*
 * Runs runInputSourceCommand() on small shell tools written to a temporary folder and checks its
 * three outcomes: output, no answer, or an exception that names the reason. The misbehaving tools
 * write their process ids to a shared file, from which the tests count what is still running. The
 * last test puts such tools first on PATH and checks that both backends let the exception through.
 */
#include "inputsources/InputSourceCommand.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>

#include "HostileTools.h"
#include "inputsources/GnomeInputSourceBackend.h"
#include "inputsources/IbusInputSourceBackend.h"

namespace corvantis {
namespace {

class InputSourceCommandTest : public ::testing::Test {
  protected:
    // Returns the path to run. A second tool of the same name goes to the same path.
    std::string tool(const std::string& name, const std::string& body) {
        return hostile::writeTool(folder.filePath(QString::fromStdString(name)).toStdString(), body);
    }

    // Why the command gave no answer; empty when it did not throw.
    static std::string failure(const std::string& program, const std::vector<std::string>& arguments = {}) {
        try {
            runInputSourceCommand(program, arguments);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    QTemporaryDir folder;
    // Built from folder, so it has to be declared after it.
    const std::string pids = folder.filePath("pids").toStdString();
};

TEST_F(InputSourceCommandTest, AnswersOnlyWhenTheToolSucceeds) {
    // The echoed arguments are the whole answer: what the tool writes to stderr stays out of it.
    EXPECT_EQ(runInputSourceCommand(tool("ok", "echo \"$@\"; echo noise >&2"), {"engine", "hangul"}),
              "engine hangul\n");
    EXPECT_EQ(runInputSourceCommand(tool("refuses", "echo no; exit 1"), {}), std::nullopt);
    // A program that cannot be started is "no answer" like a failing one, not an exception.
    EXPECT_EQ(runInputSourceCommand(folder.filePath("missing").toStdString(), {}), std::nullopt);
}

TEST_F(InputSourceCommandTest, AHostileToolIsEndedWithItsReasonAndLeavesNothing) {
    for (const auto& behaviour : hostile::behaviours(pids)) {
        const std::string program = tool("ibus", behaviour.body);
        // The message starts with the program as it was called: a full path here, the bare "ibus"
        // when a backend runs it.
        EXPECT_EQ(failure(program), program + ": " + behaviour.reason) << behaviour.name;
    }
    EXPECT_EQ(hostile::survivors(pids), 0);
}

// The backends find the frameworks' tools on PATH, as the session starts them.
TEST_F(InputSourceCommandTest, TheBackendsPassTheReasonOn) {
    tool("ibus", "exec yes");
    tool("gsettings", "exec yes");
    const QByteArray path = qgetenv("PATH");
    // Put in front, so that these tools win over installed ones while the scripts still find `yes`
    // further on.
    qputenv("PATH", QByteArray::fromStdString(folder.path().toStdString()) + ":" + path);
    IbusInputSourceBackend ibus;
    GnomeInputSourceBackend gnome([](const std::string&) { return true; });
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { ibus.sources(); }), "ibus: the tool printed too much");
    EXPECT_EQ(message([&] { gnome.sources(); }), "gsettings: the tool printed too much");
    // The environment belongs to the whole process, so later tests would otherwise find the fake
    // tools.
    qputenv("PATH", path);
}

}  // namespace
}  // namespace corvantis
