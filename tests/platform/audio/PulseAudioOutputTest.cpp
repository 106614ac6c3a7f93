// Runs the libpulse backend against a real, private PulseAudio server with null sinks.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cmath>

#include "Volume.h"
#include "audio/PulseAudioOutput.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;

// PulseAudio counts volume in whole steps, with 65536 steps for 100 %. A level that is set and
// read back can therefore differ from the requested one by rounding, and one step is the tolerance
// used below.
constexpr float kStep = 1.0F / 65536.0F;

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The old value is taken in the initialisers, before the body overwrites it. Only the pointer
    // to the name is kept, so the name must outlive the object; the callers pass string literals.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so had_
        // decides whether to write the old value back or to remove the variable.
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

  private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Gives each test its own server in its own temporary directory. SetUp points the environment at
// the socket first, then starts the server and waits until a client sees a default sink. output_
// is built with the fixture, before SetUp sets PULSE_SERVER, so the tests need a backend that
// finds its server when it is called, not when it is constructed.
class PulseAudioOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty()) {
            GTEST_SKIP() << "pulseaudio is not installed (scripts/deps.sh installs it)";
        }
        // This is the socket path that startServer hands to the protocol module; the two must stay
        // equal or clients look in the wrong place.
        server_ = "unix:" + dir_.filePath("native").toUtf8();
        serverEnv_.emplace("PULSE_SERVER", server_);
        cookieEnv_.emplace("PULSE_COOKIE", dir_.filePath("cookie").toUtf8());
        startServer(program);
        if (!waitForDefaultDevice()) {
            GTEST_SKIP() << "the private PulseAudio server did not come up: "
                         << daemon_.readAllStandardError().toStdString();
        }
    }

    // GoogleTest calls this after a skipped SetUp too, when the daemon may never have been
    // started, hence the state check. A server that ignores the polite request for five seconds is
    // killed, so that it does not outlive the directory it works in.
    void TearDown() override {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) {
                daemon_.kill();
                daemon_.waitForFinished(5000);
            }
        }
    }

    // Used by SetUp and again by the restart test. The socket path is the same both times, so a
    // client that knew the first server can find the second under the same PULSE_SERVER.
    void startServer(const QString& program) {
        // The server keeps everything (runtime files, cookie, state) in the temporary directory and
        // accepts anonymous clients on its socket there, so it needs no session and no user files.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir_.path());
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        env.insert("PULSE_RUNTIME_PATH", dir_.filePath("runtime"));
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        daemon_.setProcessEnvironment(env);
        // With -n the default script is not loaded, so the only sink at the start is the
        // two-channel null sink named here. Staying in the foreground keeps the server a child
        // that daemon_ can terminate, an idle time of -1 stops it from leaving when no client is
        // connected, and module loading stays allowed because some tests add sinks with pactl.
        daemon_.start(
            program,
            {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=false",
             "--disallow-module-loading=no", "-L", "module-null-sink sink_name=stereo channels=2", "-L",
             "module-native-protocol-unix socket=" + dir_.filePath("native") + " auth-anonymous=1"});
    }

    bool waitForDefaultDevice() {
        // The probe is a client of its own, so waiting here does not touch the connection state of
        // output_. Its 500 ms limit keeps a single unanswered question from using up the 20
        // seconds.
        PulseAudioOutput probe(500ms);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (daemon_.state() == QProcess::NotRunning) {
                return false;
            }
            // No answer yet and an answer of device 0 both count as not ready, and the loop goes
            // on.
            if (probe.defaultDevice().value_or(0) != 0) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    // Changes the server from outside, as a separate process, so that output_ has to notice what
    // another client did. A missing pactl, a run of over ten seconds, a crash and a non-zero exit
    // code all give false.
    bool pactl(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", QString::fromUtf8(server_));
        process.setProcessEnvironment(env);
        process.start("pactl", arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QTemporaryDir dir_;
    QByteArray server_;
    std::optional<ScopedEnv> serverEnv_;
    std::optional<ScopedEnv> cookieEnv_;
    QProcess daemon_;
    PulseAudioOutput output_;
};

TEST_F(PulseAudioOutputTest, MainVolumeIsSetOnTheServerAndReadBackByAnotherClient) {
    const auto device = output_.defaultDevice().value_or(0);
    ASSERT_NE(device, 0U);
    EXPECT_TRUE(output_.hasVolume(device, 0));
    EXPECT_EQ(output_.volumeSettable(device, 0), true);

    ASSERT_TRUE(output_.setVolume(device, 0, 0.25F));
    // Reading through a second client shows that the level reached the server; output_ could
    // otherwise pass by answering from its own memory.
    PulseAudioOutput other;
    // The -1 stands for a failed read. It is far from any expected level, so a missing value fails
    // the comparison instead of passing as silence.
    EXPECT_NEAR(other.volume(device, 0).value_or(-1), 0.25F, kStep);

    // Amplification above 100 % is kept as the server keeps it; values below silence become silence.
    for (const auto& [requested, expected] :
         {std::pair{1.5F, 1.5F}, {1.2F, 1.2F}, {-0.2F, 0.0F}, {NAN, 0.0F}, {0.995F, 0.995F}}) {
        // NAN must end as silence like the negative level. 0.995 shows that levels are not rounded
        // to whole percents: it is 65208.32 steps, and the nearest whole step is still within
        // kStep of it.
        ASSERT_TRUE(output_.setVolume(device, 0, requested)) << requested;
        EXPECT_NEAR(other.volume(device, 0).value_or(-1), expected, kStep) << requested;
    }
}

TEST_F(PulseAudioOutputTest, ChannelsMoveAloneAndTheMainElementKeepsTheirBalance) {
    const auto device = output_.defaultDevice().value_or(0);
    ASSERT_NE(device, 0U);
    // Element 0 is the main volume and the channels count from 1, so a stereo sink has elements 1
    // and 2 and nothing at 3.
    ASSERT_TRUE(output_.hasVolume(device, 1));
    ASSERT_TRUE(output_.hasVolume(device, 2));
    EXPECT_FALSE(output_.hasVolume(device, 3));

    ASSERT_TRUE(output_.setVolume(device, 1, 0.2F));
    ASSERT_TRUE(output_.setVolume(device, 2, 0.6F));
    EXPECT_NEAR(output_.volume(device, 1).value_or(-1), 0.2F, kStep);
    EXPECT_NEAR(output_.volume(device, 2).value_or(-1), 0.6F, kStep);
    // The main element is the loudest channel, and setting it scales both.
    EXPECT_NEAR(output_.volume(device, 0).value_or(-1), 0.6F, kStep);
    // The loudest channel goes from 0.6 to 0.3, a factor of one half, so the other one has to go
    // from 0.2 to 0.1.
    ASSERT_TRUE(output_.setVolume(device, 0, 0.3F));
    // The quieter channel can be rounded twice, hence the double tolerance: 0.2 is 13107.2 steps
    // and is stored as a whole number, and half of 13107 is again not whole.
    EXPECT_NEAR(output_.volume(device, 1).value_or(-1), 0.1F, 2 * kStep);
    EXPECT_NEAR(output_.volume(device, 2).value_or(-1), 0.3F, kStep);
}

TEST_F(PulseAudioOutputTest, MuteIsSetAndCleared) {
    const auto device = output_.defaultDevice().value_or(0);
    ASSERT_NE(device, 0U);
    ASSERT_TRUE(output_.setMute(device, 1));
    // A fresh client reads the state each time, so the answer comes from the server and not from
    // what output_ last sent.
    EXPECT_EQ(PulseAudioOutput().mute(device), 1U);
    ASSERT_TRUE(output_.setMute(device, 0));
    EXPECT_EQ(PulseAudioOutput().mute(device), 0U);
}

TEST_F(PulseAudioOutputTest, MonoSinkHasOnlyTheMainElementAndFollowsTheDefault) {
    const auto stereo = output_.defaultDevice().value_or(0);
    ASSERT_TRUE(
        pactl({"load-module", "module-null-sink", "sink_name=mono", "channels=1", "channel_map=mono"}));
    ASSERT_TRUE(pactl({"set-default-sink", "mono"}));

    // The default is asked again on the same object, which must not hold on to the sink it found
    // before pactl switched.
    const auto mono = output_.defaultDevice().value_or(0);
    ASSERT_NE(mono, 0U);
    EXPECT_NE(mono, stereo);
    EXPECT_TRUE(output_.hasVolume(mono, 0));
    EXPECT_FALSE(output_.hasVolume(mono, 1));
    // The device exists but the element does not, so the answer is a definite false. For an
    // unknown device the same question has no answer at all, as UnknownDevicesFail checks.
    EXPECT_EQ(output_.volumeSettable(mono, 2), false);
    EXPECT_FALSE(output_.volume(mono, 1).has_value());
    EXPECT_FALSE(output_.setVolume(mono, 1, 0.5F));
    EXPECT_TRUE(output_.setVolume(mono, 0, 0.5F));
}

// The whole step as the volume actions take it: from the level the server really has, above 100 %
// included, with the default sink changed by another client between two steps.
TEST_F(PulseAudioOutputTest, VolumeStepsMoveTheCurrentDefaultSinkFromItsRealLevel) {
    const auto stereo = output_.defaultDevice().value_or(0);
    ASSERT_TRUE(output_.setVolume(stereo, 0, 1.2F));
    EXPECT_EQ(Volume::change(output_, -0.01F), "Volume 119%");
    // A step up from above 100 % changes nothing: 119 % plus 5 stays 119 %, neither rising to 124
    // % nor dropping back to 100 %. The step down before it did move, from 120 % to 119 %.
    EXPECT_EQ(Volume::change(output_, 0.05F), "Volume 119%");
    EXPECT_NEAR(PulseAudioOutput().volume(stereo, 0).value_or(-1), 1.19F, kStep);

    ASSERT_TRUE(pactl({"load-module", "module-null-sink", "sink_name=other", "channels=2"}));
    ASSERT_TRUE(pactl({"set-default-sink", "other"}));
    ASSERT_TRUE(pactl({"set-sink-volume", "other", "30%"}));
    // 30 % plus 1 gives 31 % only if both the device and its level are looked up at this step. A
    // remembered stereo sink would have given 119 % again.
    EXPECT_EQ(Volume::change(output_, 0.01F), "Volume 31%");
    EXPECT_NEAR(PulseAudioOutput().volume(stereo, 0).value_or(-1), 1.19F, kStep) << "the old default stays";

    Volume::mute(output_);
    const auto other = output_.defaultDevice().value_or(0);
    EXPECT_EQ(PulseAudioOutput().mute(other), 1U);
    EXPECT_EQ(PulseAudioOutput().mute(stereo), 0U);
}

TEST_F(PulseAudioOutputTest, UnknownDevicesFail) {
    // 0 is what these tests take for no device, and 4242 is an id that no sink of this small
    // server has. The reading calls must return an empty optional, not a zero that could pass for
    // silence or not muted.
    for (const AudioOutput::DeviceId device : {0U, 4242U}) {
        EXPECT_FALSE(output_.hasVolume(device, 0)) << device;
        EXPECT_FALSE(output_.volumeSettable(device, 0).has_value()) << device;
        EXPECT_FALSE(output_.volume(device, 0).has_value()) << device;
        EXPECT_FALSE(output_.setVolume(device, 0, 0.5F)) << device;
        EXPECT_FALSE(output_.mute(device).has_value()) << device;
        EXPECT_FALSE(output_.setMute(device, 1)) << device;
    }
}

TEST_F(PulseAudioOutputTest, ReconnectsAfterTheServerRestarts) {
    const auto device = output_.defaultDevice().value_or(0);
    ASSERT_NE(device, 0U);
    daemon_.terminate();
    ASSERT_TRUE(daemon_.waitForFinished(10000));
    // The first call after the loss must report failure, and so must a read with an id that was
    // valid a moment ago.
    EXPECT_FALSE(output_.defaultDevice().has_value());
    EXPECT_FALSE(output_.volume(device, 0).has_value());

    startServer(QStandardPaths::findExecutable("pulseaudio"));
    ASSERT_TRUE(waitForDefaultDevice());
    // The restarted server hands out its own ids, so only a non-zero id is asked for, not the old
    // one. The wait above used another client, which leaves the reconnecting to output_ itself.
    EXPECT_NE(output_.defaultDevice().value_or(0), 0U);
}

// A server that accepts the connection but never answers must not hold the caller.
TEST(PulseAudioOutputWithoutServer, MissingOrSilentServerFailsInsteadOfHanging) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("silent"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the closing zero, which is already there because the
    // address was zero-initialised.
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // accept is never called. The kernel completes connections into the backlog by itself, so a
    // client sees an open connection on which no answer arrives.
    ASSERT_EQ(::listen(listener, 4), 0);

    // The first address has no socket behind it and fails on connecting; the second connects and
    // can end only through the time limit.
    for (const QByteArray& server : {"unix:" + QFile::encodeName(dir.filePath("absent")), "unix:" + path}) {
        ScopedEnv env("PULSE_SERVER", server);
        // Keeps the client away from the user's own cookie file.
        ScopedEnv cookie("PULSE_COOKIE", QFile::encodeName(dir.filePath("cookie")));
        // Built after both variables are set. The test has no clock of its own, so a backend that
        // ignored the 300 ms limit would show as a test that does not end.
        PulseAudioOutput output(300ms);
        EXPECT_FALSE(output.defaultDevice().has_value()) << server.toStdString();
        EXPECT_FALSE(output.setMute(1, 1)) << server.toStdString();
    }
    ::close(listener);
}

}  // namespace
}  // namespace corvantis
