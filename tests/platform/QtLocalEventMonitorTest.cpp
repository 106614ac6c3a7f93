/*
 * Sends hand-made key events through Qt to a plain window and checks both sides of the monitor:
 * which events its callback gets and which keys still reach the window. The fixture stores what
 * the callback sees in `seen`, takes its answer from `decide`, and reads the window's count in
 * `delivered`. Each test creates its own monitor and installs it before sending. Sending is
 * synchronous, so results can be checked straight after each call.
 */
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <QKeyEvent>
#include <QWindow>
#include <vector>

#include "QtLocalEventMonitor.h"
#include "TapFakes.h"

namespace corvantis {
namespace {

// Counts presses and releases alike, so a full keystroke that passes the monitor adds two.
class KeyWindow : public QWindow {
  public:
    int delivered = 0;

  protected:
    void keyPressEvent(QKeyEvent*) override { ++delivered; }
    void keyReleaseEvent(QKeyEvent*) override { ++delivered; }
};

class QtLocalEventMonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureApplication();
        // `ensureApplication` keeps an application object that already exists, even one without
        // GUI support, and a `QWindow` needs a `QGuiApplication`. Skipping here also keeps the
        // test body from running with a null `window`.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a GUI application";
        window = std::make_unique<KeyWindow>();
    }

    // The callback records the event before asking `decide`, so suppressed events are in `seen`
    // too. It looks `decide` up at each event and captures the fixture, which outlives the monitor
    // local to a test body.
    void install(QtLocalEventMonitor& monitor) {
        monitor.install([this](const KeyboardEvent& event) {
            seen.push_back(event);
            return decide(event);
        });
    }
    // A key as the X11 or Wayland platform delivers it: scan code = evdev code + 8.
    bool send(QEvent::Type type, int qtKey, unsigned evdev, bool repeat = false, quint64 timestamp = 1) {
        // The scan code goes in the native field: `KEY_A` is 30, so the event carries 38.
        QKeyEvent event(type, qtKey, Qt::NoModifier, evdev + 8, 0, 0, QString(), repeat);
        event.setTimestamp(timestamp);
        return QCoreApplication::sendEvent(window.get(), &event);
    }

    std::unique_ptr<KeyWindow> window;
    std::vector<KeyboardEvent> seen;
    std::function<Verdict(const KeyboardEvent&)> decide = [](const KeyboardEvent&) { return Verdict::pass; };
};

TEST_F(QtLocalEventMonitorTest, ScanCodesBecomeTheTapsEvents) {
    QtLocalEventMonitor monitor(QtLocalEventMonitor::ScanCodes::evdevPlus8);
    install(monitor);
    send(QEvent::KeyPress, Qt::Key_Meta, KEY_RIGHTMETA);
    send(QEvent::KeyPress, Qt::Key_C, KEY_C);
    // Same key and same timestamp as the press before it, yet it must be reported as its own event
    // with `autorepeat` set.
    send(QEvent::KeyPress, Qt::Key_C, KEY_C, true);
    send(QEvent::KeyRelease, Qt::Key_C, KEY_C);
    send(QEvent::KeyRelease, Qt::Key_Meta, KEY_RIGHTMETA);

    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type, KeyboardEvent::flagsChanged);
    EXPECT_EQ(seen[0].keycode, 54);
    EXPECT_EQ(seen[0].flags, 0x100010u);
    EXPECT_EQ(seen[1].type, KeyboardEvent::keyDown);
    EXPECT_EQ(seen[1].keycode, 8);
    // The held modifier's flags carry over to the C press, and they are back to 0 once the
    // modifier is released.
    EXPECT_EQ(seen[1].flags, 0x100010u);
    EXPECT_EQ(seen[2].autorepeat, 1);
    EXPECT_EQ(seen[3].type, KeyboardEvent::keyUp);
    EXPECT_EQ(seen[4].flags, 0u);
    EXPECT_EQ(window->delivered, 5);
}

TEST_F(QtLocalEventMonitorTest, ASuppressedKeyNeverReachesTheWindow) {
    decide = [](const KeyboardEvent& event) {
        // 122 is the keycode F1 arrives with, so of the two presses sent only A is delivered.
        return event.keycode == 122 ? Verdict::suppress : Verdict::pass;
    };
    QtLocalEventMonitor monitor(QtLocalEventMonitor::ScanCodes::evdevPlus8);
    install(monitor);
    send(QEvent::KeyPress, Qt::Key_F1, KEY_F1);
    send(QEvent::KeyPress, Qt::Key_A, KEY_A);
    EXPECT_EQ(window->delivered, 1);
}

TEST_F(QtLocalEventMonitorTest, TheShortcutCheckAndThePressAskOnce) {
    decide = [](const KeyboardEvent&) { return Verdict::suppress; };
    QtLocalEventMonitor monitor(QtLocalEventMonitor::ScanCodes::evdevPlus8);
    install(monitor);
    // Qt offers a key as a `ShortcutOverride` before the press itself; accepting it keeps a
    // matching shortcut from firing.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, KEY_Q + 8, 0, 0);
    override.setTimestamp(7);
    // Starts from not accepted, so the check below passes only if the delivery itself accepted the
    // event.
    override.ignore();
    QCoreApplication::sendEvent(window.get(), &override);
    EXPECT_TRUE(override.isAccepted()) << "no shortcut fires for a suppressed key";
    // Repeats the override's key, scan code and timestamp 7. The callback is not asked again, but
    // the first verdict still holds, so nothing is delivered.
    send(QEvent::KeyPress, Qt::Key_Q, KEY_Q, false, 7);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(window->delivered, 0);
}

TEST_F(QtLocalEventMonitorTest, WithoutScanCodesTheQtKeyStandsIn) {
    QtLocalEventMonitor monitor(QtLocalEventMonitor::ScanCodes::unavailable);
    install(monitor);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &f5);
    // No keycode is found for this key without a scan code, so the callback is not asked and
    // `seen` stays at one.
    QKeyEvent unknown(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window.get(), &unknown);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].keycode, 96);
}

TEST_F(QtLocalEventMonitorTest, OnlyTheWindowsCopyOfAnEventCountsAndRemoveStops) {
    QtLocalEventMonitor monitor(QtLocalEventMonitor::ScanCodes::evdevPlus8);
    install(monitor);
    // A plain `QObject` stands for a receiver that is not a window; its copy of the event must not
    // be reported.
    QObject widgetLike;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, KEY_A + 8, 0, 0);
    QCoreApplication::sendEvent(&widgetLike, &event);
    EXPECT_TRUE(seen.empty());
    monitor.remove();
    send(QEvent::KeyPress, Qt::Key_A, KEY_A);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(window->delivered, 1);
}

}  // namespace
}  // namespace corvantis
