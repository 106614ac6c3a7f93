// The fcitx5 backend against the real fcitx5, on a private bus, with US English and Hangul configured
// as a Korean user sets them up.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QStandardPaths>

#include "Fcitx5TextField.h"
#include "PrivateDbus.h"
#include "inputsources/Fcitx5InputSourceBackend.h"

namespace corvantis {
namespace {

constexpr char kProfile[] = R"([Groups/0]
Name=Default
Default Layout=us
DefaultIM=hangul

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=hangul
Layout=

[GroupOrder]
0=Default
)";

class Fcitx5InputSourceBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString program = QStandardPaths::findExecutable("fcitx5");
        if (program.isEmpty() || !bus_.started()) {
            GTEST_SKIP() << "fcitx5 or dbus-daemon is not installed (scripts/deps.sh installs them)";
        }
        QDir(home_.path()).mkpath(".config/fcitx5");
        QFile profile(home_.filePath(".config/fcitx5/profile"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(kProfile);
        profile.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home_.path());
        environment.insert("XDG_CONFIG_HOME", home_.filePath(".config"));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(display);
        }
        fcitx5_.setProcessEnvironment(environment);
        fcitx5_.setProcessChannelMode(QProcess::MergedChannels);
        fcitx5_.start(program, {"--replace"});
        ASSERT_TRUE(fcitx5_.waitForStarted());
        // Up once its controller answers with the configured group (the Hangul addon loads late).
        const QDeadlineTimer deadline(60000);
        while (backend_.sources().size() < 2 && !deadline.hasExpired()) {
            QThread::msleep(100);
        }
        if (backend_.sources().size() < 2) {
            GTEST_SKIP() << "fcitx5 did not list its configured input methods (fcitx5-hangul missing?): "
                         << fcitx5_.readAll().right(600).toStdString();
        }
    }

    void TearDown() override {
        fcitx5_.terminate();
        if (!fcitx5_.waitForFinished(10000)) {
            fcitx5_.kill();
            fcitx5_.waitForFinished();
        }
    }

    PrivateBus bus_;
    QTemporaryDir home_;
    QProcess fcitx5_;
    Fcitx5InputSourceBackend backend_{bus_.connect()};
    QDBusConnection application_{bus_.connect()};
};

// fcitx5-hangul has no Latin mode of its own: the focused field types Hangul once it is current.
TEST_F(Fcitx5InputSourceBackendTest, ListsTheGroupAndTheFocusedFieldTypesEachSource) {
    const auto sources = backend_.sources();
    ASSERT_EQ(sources.size(), 2U);
    EXPECT_EQ(sources[0].id, "keyboard-us");
    EXPECT_EQ(sources[1].id, "hangul");

    Fcitx5TextField field(application_);
    ASSERT_TRUE(field.focused());
    EXPECT_EQ(backend_.current(), "keyboard-us");
    EXPECT_TRUE(backend_.select("hangul"));
    EXPECT_EQ(backend_.current(), "hangul");
    EXPECT_EQ(field.type("gks ").toStdString(), "한 ");
    EXPECT_TRUE(backend_.select("keyboard-us"));
    EXPECT_EQ(backend_.current(), "keyboard-us");
    EXPECT_EQ(field.type("gks ").toStdString(), "한 gks ");
}

// With nothing focused that takes text, fcitx5 accepts the switch and changes nothing: that is no
// success to report.
TEST_F(Fcitx5InputSourceBackendTest, WithoutAFocusedApplicationTheSwitchIsRefused) {
    EXPECT_EQ(backend_.current(), std::nullopt);
    EXPECT_FALSE(backend_.select("hangul"));
}

}  // namespace
}  // namespace corvantis
