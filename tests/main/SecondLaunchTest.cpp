// The `corvantis` program launched a second time, as a user does from a menu: each way a launch is
// refused, and how the running copy answers signals.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "PrivateDbus.h"
#include "process/RuntimeDirLock.h"

namespace corvantis {
namespace {

constexpr int kStartMs = 60000;
const QString kBusName = QStringLiteral("org.corvantis.Corvantis");
const QString kNoBus = QStringLiteral("unix:path=/nonexistent/bus");

class SecondLaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::setPermissions(runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        // The lock this process takes stands for a copy running in the launches' session.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    void TearDown() override {
        for (auto& launch : launches_) {
            if (launch->state() != QProcess::NotRunning) {
                launch->kill();
                launch->waitForFinished();
            }
        }
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }

    QProcess& launch(const QString& busAddress) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        launches_.push_back(std::make_unique<QProcess>());
        QProcess& process = *launches_.back();
        process.setProcessEnvironment(environment);
        process.start(CORVANTIS_PROGRAM, {});
        process.waitForStarted();
        return process;
    }

    // What the launch printed on standard error once `text` was among it; empty if it never was.
    static QString waitForError(QProcess& process, const QString& text) {
        QString printed;
        const QDeadlineTimer deadline(kStartMs);
        while (!printed.contains(text) && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(100);
            printed += QString::fromUtf8(process.readAllStandardError());
        }
        printed += QString::fromUtf8(process.readAllStandardError());
        return printed.contains(text) ? printed : QString();
    }

    // A refused launch that told only its terminal would vanish without a word for a user.
    static void expectRefusalShown(QProcess& second, const QString& refusal) {
        EXPECT_FALSE(waitForError(second, refusal).isEmpty()) << refusal.toStdString();
        EXPECT_FALSE(second.waitForFinished(1500)) << "the refusal was shown on standard error only";
    }

    static bool waitUntil(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(kStartMs);
        while (!condition() && !deadline.hasExpired()) {
            QThread::msleep(50);
        }
        return condition();
    }

    QTemporaryDir runtime;
    QTemporaryDir home;

  private:
    QByteArray savedRuntime_;
    std::vector<std::unique_ptr<QProcess>> launches_;
};

class SecondLaunchOnABusTest : public SecondLaunchTest {
  protected:
    void SetUp() override {
        SecondLaunchTest::SetUp();
        if (!bus.started()) {
            GTEST_SKIP() << "dbus-daemon could not be started (the dbus package provides it)";
        }
    }

    bool nameOwned() { return watcher.interface()->isServiceRegistered(kBusName).value(); }

    PrivateBus bus;
    QDBusConnection watcher = bus.connect();
};

TEST_F(SecondLaunchOnABusTest, HandsOverToTheRunningCopyAndEnds) {
    QProcess& first = launch(bus.address());
    ASSERT_TRUE(waitUntil([&] { return nameOwned(); })) << "the first copy never took the name";
    QProcess& second = launch(bus.address());
    ASSERT_TRUE(second.waitForFinished(kStartMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondLaunchOnABusTest, AnOwnerThatDoesNotAnswerIsReported) {
    QDBusConnection squatter = bus.connect();
    ASSERT_TRUE(squatter.registerService(kBusName));
    expectRefusalShown(launch(bus.address()), "Corvantis is already running but did not answer");
}

// SIGPIPE is an error to handle, not the end; SIGTERM ends the program through its event loop.
TEST_F(SecondLaunchOnABusTest, TheRunningCopyOutlivesABrokenPipeAndEndsInOrder) {
    QProcess& running = launch(bus.address());
    ASSERT_TRUE(waitUntil([&] { return nameOwned(); }));
    ::kill(static_cast<pid_t>(running.processId()), SIGPIPE);
    EXPECT_FALSE(running.waitForFinished(1000)) << "ended by SIGPIPE";
    running.terminate();
    ASSERT_TRUE(running.waitForFinished(kStartMs));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
}

TEST_F(SecondLaunchTest, WithoutABusTheLockOfTheRunningCopyIsReported) {
    RuntimeDirLock running;
    ASSERT_EQ(running.acquire(), RuntimeDirLock::Result::acquired);
    expectRefusalShown(launch(kNoBus), "Corvantis is already running; not starting a second copy.");
}

// A link (or a file of root's) in the lock file's place once let two copies run.
TEST_F(SecondLaunchTest, ALinkInPlaceOfTheLockFileDoesNotLetTwoCopiesRun) {
    ASSERT_TRUE(QFile::link(runtime.filePath("elsewhere"), runtime.filePath("corvantis.lock")));
    QProcess& first = launch(kNoBus);
    EXPECT_FALSE(waitForError(first, "the lock is the name").isEmpty()) << "the fallback is not said";
    expectRefusalShown(launch(kNoBus), "Corvantis is already running; not starting a second copy.");
    EXPECT_EQ(first.state(), QProcess::Running);
}

}  // namespace
}  // namespace corvantis
