// KDE's overview and show-desktop keys read from KWin's global shortcut service, on a private bus.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <Qt>
#include <functional>

#include "PrivateDbus.h"
#include "desktop/LinuxStandardShortcuts.h"
#include "desktop/QtKeyChord.h"

namespace corvantis {
namespace {

// Chord flags are OR-ed together, so command | option is 0x180000. On Linux Qt::META is the Super
// key and Qt::CTRL is Control, which is why the table pairs META with command and CTRL with
// control.
constexpr std::uint64_t command = 0x100000, control = 0x40000, option = 0x80000, shift = 0x20000;

TEST(QtKeyChord, QtCombinationsBecomeTheKeysToPost) {
    const struct {
        int combination;
        std::optional<KeyChord> chord;
    } cases[] = {
        {(Qt::META | Qt::Key_W).toCombined(), KeyChord{13, command}},
        {(Qt::META | Qt::ALT | Qt::Key_D).toCombined(), KeyChord{2, command | option}},
        {(Qt::CTRL | Qt::SHIFT | Qt::Key_F12).toCombined(), KeyChord{111, control | shift}},
        {(Qt::META | Qt::Key_Tab).toCombined(), KeyChord{48, command}},
        {(Qt::CTRL | Qt::ALT | Qt::Key_Up).toCombined(), KeyChord{126, control | option}},
        {(Qt::META | Qt::Key_Minus).toCombined(), KeyChord{27, command}},
        {QKeyCombination(Qt::Key_F1).toCombined(), KeyChord{122, 0}},
        {(Qt::KeypadModifier | Qt::Key_5).toCombined(),
         std::nullopt},  // no keypad on the virtual keyboard's codes
        {(Qt::META | Qt::Key_LaunchMail).toCombined(), std::nullopt},
    };
    for (const auto& c : cases) {
        // Each combination packs a key and its modifiers into one int, which the conversion has to
        // take apart again. A key without a code gives no chord at all, even when its modifiers
        // alone could be expressed.
        const auto chord = chordFromQtKey(c.combination);
        // Comparing presence first, with an assertion that stops the test, keeps c.chord from
        // being dereferenced below when just one side has a value.
        ASSERT_EQ(chord.has_value(), c.chord.has_value()) << std::hex << c.combination;
        if (chord) {
            EXPECT_EQ(chord->code, c.chord->code) << std::hex << c.combination;
            EXPECT_EQ(chord->flags, c.chord->flags) << std::hex << c.combination;
        }
    }
}

class KWinGlobalShortcutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus_.started()) {
            GTEST_SKIP() << "dbus-daemon could not be started (the dbus package provides it)";
        }
    }
    // Replies from the bus arrive through the event loop, so waiting has to pump it rather than
    // sleep. The condition is evaluated once more after the loop, so a change made by the last
    // pump before the ten seconds run out still counts.
    static bool eventually(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return condition();
    }
    PrivateBus bus_;
    // Fixed facts keep the result independent of the desktop on which the tests run.
    const DesktopSession kde_{DesktopSession::Facts{.desktops = {"KDE"}, .wayland = true}};
};

TEST_F(KWinGlobalShortcutsTest, KWinsOwnKeysAreSentAndAnOverviewItBindsNoneIsSaidToBeMissing) {
    // KWin without OpenGL: no overview key; the user moved show-desktop to Meta+Alt+D.
    FakeDbusService kglobalaccel(
        bus_, "org.kde.kglobalaccel", "/kglobalaccel",
        [](const QDBusMessage& call) -> std::optional<QVariantList> {
            // The first argument is a list with the component at index 0 and the action at index
            // 1. value() yields an empty default for a missing element, so a shorter call is
            // simply not matched.
            const QStringList id = call.arguments().value(0).toStringList();
            if (call.member() != QLatin1String("shortcut") || id.value(0) != "kwin") {
                return std::nullopt;
            }
            // An empty list is still an answer, and it says that the action has no key. It differs
            // from the nullopt above, which declines the call.
            const QList<int> keys = id.value(1) == "Show Desktop"
                                        ? QList<int>{(Qt::META | Qt::ALT | Qt::Key_D).toCombined()}
                                        : QList<int>{};
            return QVariantList{QVariant::fromValue(keys)};
        });
    ASSERT_TRUE(kglobalaccel.registered());
    const LinuxStandardShortcuts shortcuts(kde_, bus_.connect());
    // Without the service missionControl does have a chord, as the next test shows. Its absence
    // together with the moved key's flags therefore means that both answers were taken in.
    ASSERT_TRUE(eventually([&] {
        const auto desktop = shortcuts.chordFor(Action::showDesktop);
        return !shortcuts.chordFor(Action::missionControl) && desktop && desktop->flags == (command | option);
    })) << "KWin's answers never arrived";

    EXPECT_EQ(shortcuts.missingReason(Action::missionControl),
              "This desktop (KDE) has no window overview shortcut to send.");
    const auto desktop = shortcuts.chordFor(Action::showDesktop);
    ASSERT_TRUE(desktop.has_value());
    EXPECT_EQ(desktop->code, 2);
    EXPECT_EQ(desktop->flags, command | option);
    const auto launcher = shortcuts.chordFor(Action::spotlight);
    ASSERT_TRUE(launcher.has_value()) << "the launcher is Plasma's bare Meta, not KWin's";
}

TEST_F(KWinGlobalShortcutsTest, WithoutTheServiceKdesDefaultsAreSent) {
    const LinuxStandardShortcuts shortcuts(kde_, bus_.connect());
    // Pumping gives a reply from the bus the chance to be handled before the chords are read, so
    // the defaults have to outlast it.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const auto overview = shortcuts.chordFor(Action::missionControl);
    ASSERT_TRUE(overview.has_value());
    EXPECT_EQ(overview->code, 13);
    EXPECT_EQ(overview->flags, command);
    EXPECT_TRUE(shortcuts.chordFor(Action::showDesktop).has_value());
}

}  // namespace
}  // namespace corvantis
