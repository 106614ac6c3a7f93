/*
 * Works the recorder sheet by its buttons and by fake key presses and checks the draft it builds.
 * Without a tap, presses reach the engine through the window's local monitor and become the
 * sheet's draft while recording runs. Picking a key on the other tab writes the same draft, and
 * the set button hands it to a callback that collects it in `applied`. Much of what is checked is
 * when recording starts and stops.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "EventEngine.h"
#include "WindowFixture.h"
#include "rules/KeyCap.h"
#include "rules/RecorderSheet.h"

namespace corvantis {
namespace {

// Modifier bits as they appear in a trigger's flags; together they make 0x120000.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t command = 0x100000;

// A sheet over the real window's engine, without a running tap, as the editor opens it.
class RecorderSheetTest : public ::testing::Test {
  protected:
    // Showing the sheet on its first tab starts a recording at once. `targetOnly` opens it for
    // choosing a shortcut to send, which allows fewer kinds of keys.
    void open(bool targetOnly) {
        sheet = std::make_unique<RecorderSheet>(window.engine(), targetOnly,
                                                [this](const Trigger& t) { applied.push_back(t); });
        sheet->show();
    }
    template <typename T>
    T* part(const QString& name) {
        return sheet->findChild<T*>(name);
    }
    // Keys, chips and tabs are all abstract buttons, so one lookup serves them. The name must
    // exist: the result is used without a null check.
    void click(const QString& name) { part<QAbstractButton>(name)->click(); }
    QString message() { return part<QLabel>(QStringLiteral("messageLabel"))->text(); }

    // Declared before the sheet so that it is destroyed after it: the sheet works on this window's
    // engine.
    Window window{false};
    std::unique_ptr<RecorderSheet> sheet;
    std::vector<Trigger> applied;
};

TEST_F(RecorderSheetTest, ChipsSetTheWholeMaskOfKeyDraftsOnly) {
    open(false);
    click(QStringLiteral("pickTabButton"));
    EXPECT_EQ(sheet->tab(), 1);
    EXPECT_FALSE(window.engine().recording());

    // The chip's name carries its bit in hex, so this is "chip_100000" and the next one
    // "chip_20000".
    click(QStringLiteral("chip_%1").arg(command, 0, 16));
    click(QStringLiteral("chip_%1").arg(shift, 0, 16));
    click(QStringLiteral("key_96"));
    // Both chips were set before any key was chosen, and the key takes the whole mask: 0x100000 |
    // 0x20000 = 0x120000.
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 96, 0x120000));
    EXPECT_TRUE(part<KeyCap>(QStringLiteral("key_96"))->highlighted());

    click(QStringLiteral("tap_61"));
    // A modifier tapped alone has no modifiers of its own, so the mask is left out although both
    // chips are still on.
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::rightOption, 61, 0));
    EXPECT_FALSE(part<KeyCap>(QStringLiteral("key_96"))->highlighted());
    // The tap draft stays as it is, but the chip itself does switch off. That shows in the next
    // draft: the media key gets command alone.
    click(QStringLiteral("chip_%1").arg(shift, 0, 16));
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::rightOption, 61, 0));

    click(QStringLiteral("media_16"));
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::media, 16, command));
    EXPECT_TRUE(applied.empty());
}

TEST_F(RecorderSheetTest, ChipReplacesRecordedModifiersInsteadOfMerging) {
    open(false);
    window.pressKey(99, command);
    ASSERT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 99, command));
    click(QStringLiteral("pickTabButton"));
    click(QStringLiteral("chip_%1").arg(shift, 0, 16));
    // The recorded command bit is gone: a merge would have given 0x120000. A chip writes the mask
    // of the chips, and command was recorded, not chosen there.
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 99, shift));
}

TEST_F(RecorderSheetTest, ClickingAKeyStopsARunningRecording) {
    open(false);
    ASSERT_TRUE(window.engine().recording());
    EXPECT_EQ(part<QLabel>(QStringLiteral("statusLabel"))->text(), QStringLiteral("키 입력을 기다리는 중…"));
    EXPECT_EQ(part<QPushButton>(QStringLiteral("restartButton"))->text(), QStringLiteral("기록 다시 시작"));
    // Key code 0 is a real key, so a draft with code 0 must not be taken for no draft.
    click(QStringLiteral("key_0"));
    EXPECT_FALSE(window.engine().recording());
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 0, 0));
    EXPECT_EQ(part<QPushButton>(QStringLiteral("restartButton"))->text(), QStringLiteral("다시 기록"));
}

TEST_F(RecorderSheetTest, OutputChoiceRejectsMediaKeysAndModifierTaps) {
    open(true);
    // These sections are not built at all for an output, so the lookup gives null instead of a
    // hidden widget.
    EXPECT_EQ(part<QWidget>(QStringLiteral("modifierTapSection")), nullptr);
    EXPECT_EQ(part<QWidget>(QStringLiteral("mediaSection")), nullptr);

    window.pressKey(8, command);
    ASSERT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 8, command));
    click(QStringLiteral("restartButton"));
    ASSERT_TRUE(window.engine().recording());
    // A media key can still be pressed while recording. It ends the recording with a message and
    // leaves the earlier draft in place, so a wrong press does not cost the user the choice
    // already made.
    window.pressMedia(0);
    EXPECT_EQ(message(), QStringLiteral("실행할 단축키는 일반 키 또는 조합키로 지정하세요."));
    EXPECT_TRUE(part<QLabel>(QStringLiteral("messageLabel"))->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 8, command));
    EXPECT_FALSE(window.engine().recording());

    click(QStringLiteral("restartButton"));
    EXPECT_TRUE(window.engine().recording());
    // A new recording clears the old message, or it would seem to be about the next key.
    EXPECT_TRUE(message().isEmpty());
}

TEST_F(RecorderSheetTest, SwitchingTabsStopsAndRestartsRecordingKeepingTheDraft) {
    open(false);
    click(QStringLiteral("pickTabButton"));
    click(QStringLiteral("key_122"));
    click(QStringLiteral("pressTabButton"));
    // Coming back to the first tab records again, yet the key picked on the other tab stays the
    // draft until a new one is pressed.
    EXPECT_TRUE(window.engine().recording());
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 122, 0));
    // Hiding without the set button must also end the recording; otherwise the engine would go on
    // taking keys for a sheet nobody sees.
    sheet->hide();
    EXPECT_FALSE(window.engine().recording());
    EXPECT_TRUE(applied.empty());
}

TEST_F(RecorderSheetTest, SetHandsTheDraftOverOnce) {
    open(false);
    window.pressKey(96);
    click(QStringLiteral("setButton"));
    // Exactly one trigger: the press is fed as key down and key up, and neither applies anything
    // before the set button is clicked.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.front(), Trigger(Trigger::Kind::key, 96, 0));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(window.engine().recording());
}

// detailLine() is static, so this needs neither a window nor a sheet.
TEST(RecorderSheetText, DetailLineUsesLowerCaseHexWithoutPadding) {
    EXPECT_EQ(RecorderSheet::detailLine(Trigger(Trigger::Kind::key, 99, command)),
              QStringLiteral("key · code 99 · flags 0x100000"));
    EXPECT_EQ(RecorderSheet::detailLine(Trigger(Trigger::Kind::rightOption, 61, 0)),
              QStringLiteral("rightOption · code 61 · flags 0x0"));
}

// 80 keys are three Tab stops, not 80: Tab enters each group at the key last used, the arrows walk it.
TEST_F(RecorderSheetTest, TheOnScreenKeyboardIsOneTabStopWalkedWithTheArrows) {
    open(false);
    // Keyboard focus belongs to the active window; without this, focusWidget() could be null and
    // the key clicks would have no target.
    QApplication::setActiveWindow(sheet.get());
    click(QStringLiteral("pickTabButton"));
    auto* start = part<QWidget>(QStringLiteral("pickTabButton"));
    start->setFocus(Qt::TabFocusReason);
    QStringList keysReached;
    // The walk ends when Tab comes round to the start. The limit of 40 stops it if focus never
    // returns, and is well below the steps that a stop per key would take.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == start) {
            break;
        }
        if (qobject_cast<KeyCap*>(now)) {
            keysReached << now->objectName();
        }
    }
    // One entry for each group, in order: the main keys, the modifier taps and the media keys,
    // each at its first key as none has been used yet.
    EXPECT_EQ(keysReached,
              (QStringList{QStringLiteral("key_122"), QStringLiteral("tap_55"), QStringLiteral("media_0")}));

    auto* f1 = part<KeyCap>(QStringLiteral("key_122"));
    f1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f1, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("key_120"));
    // End jumps along the row and Down moves to the row beneath, to the key under the current one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("key_111")) << "F12";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("key_51")) << "Backspace, under F12";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("key_51"))
        << "the row's end stops it";
    // Moving with the arrows only shifts the focus; Return presses the focused key and makes it
    // the draft.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sheet->draft(), Trigger(Trigger::Kind::key, 51, 0));

    // Leaving and coming back enters where the user was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab left the group, so this step back enters it again. It lands on key 51, the last one
    // used, and not on the first key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("key_51"));
}

}  // namespace
}  // namespace corvantis
