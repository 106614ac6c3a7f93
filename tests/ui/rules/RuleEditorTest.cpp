/*
 * Tests the rule editor inside the real window, from a click or a recorded key through to the rule
 * saved in the store. A test puts its rules into the store, selects one and then works the
 * editor's widgets, which save at once, so results are read back from the store. The cases cover
 * when a rule may be switched on, recording a key without a tap, trying an action, and rules
 * limited to applications. Fakes for installed applications and window focus supply what the last
 * group needs.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AppModel.h"
#include "EventEngine.h"
#include "FakeApplicationFocus.h"
#include "FakeInstalledApplications.h"
#include "Store.h"
#include "WindowFixture.h"
#include "rules/ActionTile.h"
#include "rules/ApplicationPicker.h"
#include "rules/RecorderSheet.h"
#include "rules/RuleEditor.h"
#include "rules/RuleRow.h"
#include "rules/ScopeSection.h"
#include "rules/TriggerTile.h"
#include "widgets/IconText.h"

namespace corvantis {
namespace {

// The same trigger throughout, so that a test sees a change as soon as the stored one differs.
const Trigger f1(Trigger::Kind::key, 122, 0);
constexpr std::uint64_t command = 0x100000;

// Shows the window with permissions granted unless a subclass asks otherwise; a running tap is
// what lets an enabled rule report itself as on.
class RuleEditorTest : public ::testing::Test {
  protected:
    explicit RuleEditorTest(bool granted = true) : window(granted) { window.show(); }

    // Replaces the profile's rules with this one, so stored() and the editor speak of the same
    // rule.
    RuleEditor& open(const Rule& rule) {
        window.setRules({rule});
        window.select(rule.id);
        return *window.editor();
    }
    template <typename T>
    T* part(const QString& name) {
        // Looks the editor up anew for each call, since a change of selection or rules may have
        // replaced it.
        return window.editor()->findChild<T*>(name);
    }
    // Asks whether the part would show within the editor, whatever the state of the window. The
    // part must exist, hidden or not.
    bool shown(const QString& name) { return part<QWidget>(name)->isVisibleTo(window.editor()); }
    QAbstractButton* enabledSwitch() { return part<QAbstractButton>(QStringLiteral("enabledSwitch")); }
    QString stateLine() { return part<IconText>(QStringLiteral("stateLine"))->text(); }
    // A copy of the first rule, taken at the time of the call; call it again after a change. The
    // profile must hold at least one rule.
    Rule stored() { return window.store().profile().rules.front(); }

    Window window;
};

TEST_F(RuleEditorTest, NewRuleCannotBeSwitchedOnUntilItHasAKey) {
    open(makeRule("New rule", std::nullopt, false));
    EXPECT_EQ(part<TriggerTile>(QStringLiteral("triggerTile"))->keyText(), QStringLiteral("키를 선택하세요"));
    EXPECT_EQ(stateLine(), QStringLiteral("먼저 바꿀 키를 설정하면 규칙을 켤 수 있습니다."));
    // With no trigger there is nothing the rule could react to, so the switch is locked and the
    // state line says what to do first.
    EXPECT_FALSE(enabledSwitch()->isEnabled());
}

TEST_F(RuleEditorTest, ShortcutNeedsAnOutputBeforeTheSwitchWorks) {
    open(makeRule("Shortcut", f1, false));
    part<ActionTile>(QStringLiteral("actionTile_inputToggle"))->click();  // stays in its category
    // The grid builds tiles for one category, so the shortcut tile can be found only after its
    // category is chosen.
    window.editor()->setCategory(QStringLiteral("단축키"));
    part<ActionTile>(QStringLiteral("actionTile_shortcut"))->click();
    EXPECT_EQ(stored().action, Action::shortcut);
    EXPECT_FALSE(enabledSwitch()->isEnabled());
    ASSERT_TRUE(shown(QStringLiteral("outputButton")));
    EXPECT_EQ(part<QPushButton>(QStringLiteral("outputButton"))->text(),
              QStringLiteral("실행할 단축키 선택…"));

    // The `true` makes this the rule's output; with `false`, as in the recording test below, the
    // same call sets the key that starts it.
    window.editor()->setTrigger(Trigger(Trigger::Kind::key, 8, command), true);
    EXPECT_TRUE(enabledSwitch()->isEnabled());
    EXPECT_EQ(window.store().notice(), QStringLiteral("실행할 단축키를 저장했습니다."));
    // Choosing the output unlocks the switch but does not turn the rule on; that stays the user's
    // step.
    EXPECT_FALSE(stored().enabled);
    enabledSwitch()->click();
    EXPECT_TRUE(stored().enabled);
}

TEST_F(RuleEditorTest, SameKeyErrorOnlyForAnIdenticalOutput) {
    Rule rule = makeRule("Loop", f1, true, Action::shortcut);
    rule.output = f1;
    open(rule);
    EXPECT_TRUE(shown(QStringLiteral("sameKeyError")));
    // Same key code, but command is now part of the output, so the two triggers differ (flags 0
    // against 0x100000) and the error goes away.
    window.editor()->setTrigger(Trigger(Trigger::Kind::key, 122, command), true);
    EXPECT_FALSE(shown(QStringLiteral("sameKeyError")));
}

TEST_F(RuleEditorTest, RecordingATriggerTurnsTheRuleOff) {
    open(makeRule("On", f1, true));
    window.editor()->setTrigger(Trigger(Trigger::Kind::key, 96, 0), false);
    // The rule was on with its old key. Switching it off keeps the new key from taking effect
    // before the user has confirmed the action.
    EXPECT_FALSE(stored().enabled);
    EXPECT_EQ(*stored().trigger, Trigger(Trigger::Kind::key, 96, 0));
    EXPECT_EQ(window.store().notice(), QStringLiteral("키를 저장했습니다. 동작을 선택하고 규칙을 켜세요."));
    EXPECT_EQ(stateLine(), QStringLiteral("준비되면 위의 ‘사용’을 켜세요. 변경 사항은 자동 저장됩니다."));
}

TEST_F(RuleEditorTest, StateLineFollowsTheEngine) {
    open(makeRule("On", f1, true));
    EXPECT_EQ(stateLine(), QStringLiteral("규칙이 켜져 있습니다"));
    // The stored rule does not change here, only the engine does, so the line must listen to both.
    window.engine().stop();
    EXPECT_EQ(stateLine(), QStringLiteral("규칙은 저장됐습니다 · 전역 매핑 권한 대기 중"));
}

TEST_F(RuleEditorTest, CategoryOpensOnTheActionAndThePickerOnlyFilters) {
    open(makeRule("Mute", f1, false, Action::mute));
    auto* picker = part<QComboBox>(QStringLiteral("categoryPicker"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("소리와 재생"));
    picker->setCurrentText(QStringLiteral("스크린샷"));
    // QComboBox emits activated() for a user's choice and not for setCurrentText(), so the signal
    // is sent by hand after the text is set.
    emit picker->activated(picker->currentIndex());
    auto tiles = window.editor()->findChildren<ActionTile*>();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->action(), Action::screenshotFull);
    EXPECT_EQ(tiles[1]->action(), Action::screenshotArea);
    // Looking at another category must not touch the rule: its action is still mute, and the
    // current action line says so.
    EXPECT_EQ(stored().action, Action::mute);
    EXPECT_EQ(part<IconText>(QStringLiteral("currentAction"))->text(), QStringLiteral("음소거 전환"));

    // Coming back to the page opens the grid on the action's own category again.
    window.view().setPage(ContentView::diagnosticsPage);
    // The picker found earlier is read again below, so the same editor has to survive the change
    // of pages.
    window.view().setPage(ContentView::rulesPage);
    EXPECT_EQ(picker->currentText(), QStringLiteral("소리와 재생"));
}

TEST_F(RuleEditorTest, NameFieldWritesEveryKeystroke) {
    open(makeRule("A", f1, false));
    auto* field = part<QLineEdit>(QStringLiteral("nameField"));
    field->selectAll();
    // Goes in as three key presses; the first replaces the selected "A". No Return or loss of
    // focus follows, so the store can only have been written while typing.
    QTest::keyClicks(field, QStringLiteral("Vol"));
    EXPECT_EQ(stored().name, "Vol");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(stored().name, "Vo");
}

// The same editor with no permission granted, so the tap cannot run and the recorder has to take
// its keys from the window itself.
class RecordingWithoutTap : public RuleEditorTest {
  protected:
    RecordingWithoutTap() : RuleEditorTest(false) { window.view().setPage(ContentView::rulesPage); }
};

TEST_F(RecordingWithoutTap, KeyPressedInTheWindowBecomesTheRulesKey) {
    open(makeRule("On", f1, true));
    part<TriggerTile>(QStringLiteral("triggerTile"))->click();
    RecorderSheet* sheet = window.sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(window.engine().recording());
    // Tells the user that the key is caught in this window only while the tap is missing.
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("noTapLine"))->isVisibleTo(sheet));
    auto* apply = sheet->findChild<QPushButton*>(QStringLiteral("setButton"));
    // Nothing has been recorded yet, so there is no draft to apply.
    EXPECT_FALSE(apply->isEnabled());

    window.pressKey(99, command);
    const Trigger recorded(Trigger::Kind::key, 99, command);
    // The press came through the local monitor; the draft keeps both the code and the command bit,
    // and the two labels below show the same trigger.
    ASSERT_EQ(sheet->draft(), recorded);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("statusLabel"))->text(),
              QString::fromStdString(recorded.label()));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("detailLabel"))->text(),
              QStringLiteral("key · code 99 · flags 0x100000"));
    EXPECT_TRUE(apply->isEnabled());

    apply->click();
    // The closed sheet is deleted later by Qt; without settling, window.sheet() at the end could
    // still find it.
    Window::settle();
    EXPECT_EQ(*stored().trigger, recorded);
    // The rule was on when it was opened: applying a new key from the sheet switches it off, just
    // as a direct setTrigger() does.
    EXPECT_FALSE(stored().enabled);
    EXPECT_EQ(window.store().notice(), QStringLiteral("키를 저장했습니다. 동작을 선택하고 규칙을 켜세요."));
    EXPECT_EQ(window.sheet(), nullptr);
}

TEST_F(RecordingWithoutTap, ClosingTheSheetAnyOtherWayChangesNothing) {
    // The first round presses 96 and the second 97. Neither is the rule's own 122, so a draft that
    // slipped through would show in the stored trigger.
    std::int64_t key = 96;
    for (const QString& closer : {QStringLiteral("cancelButton"), QStringLiteral("closeButton")}) {
        open(makeRule("Keep", f1, true));
        window.editor()->openSourceRecorder();
        RecorderSheet* sheet = window.sheet();
        window.pressKey(key++);
        // Makes sure that there was a draft to throw away; otherwise the checks below would pass
        // without proving anything.
        ASSERT_TRUE(sheet->draft().has_value());
        sheet->findChild<QPushButton*>(closer)->click();
        Window::settle();
        EXPECT_FALSE(window.engine().recording()) << closer.toStdString();
        EXPECT_EQ(*stored().trigger, f1) << closer.toStdString();
        EXPECT_TRUE(stored().enabled) << closer.toStdString();
    }
}

// A rule can be tried before it is switched on, and before it even has a key: its action runs once.
TEST_F(RuleEditorTest, TryRunsTheActionOnceWithoutSwitchingTheRuleOn) {
    open(makeRule("Louder", std::nullopt, false, Action::volumeUp));
    part<QPushButton>(QStringLiteral("tryButton"))->click();
    // The action reports back later through the event loop, so the test waits up to ten seconds
    // for the volume notice instead of reading it right after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.store().notice().startsWith("Volume "); }, 10000))
        << window.store().notice().toStdString();
    EXPECT_FALSE(stored().enabled);
    EXPECT_FALSE(stored().trigger.has_value());
}

// Rules for applications: chosen in the picker, named in the row, explained where they meet others.
class RuleScopeTest : public RuleEditorTest {
  protected:
    // Sets up two installed applications and two open windows. The window with the id "editor" is
    // claimed by the Editor entry, whose last field is the same id; "xterm" matches no entry. The
    // fakes are filled before followFocus(), so the model starts out with them.
    RuleScopeTest() {
        auto& installed = static_cast<FakeInstalledApplications&>(*window.model().platform().applications);
        installed.list = {{"org.example.Editor", "Editor", "", "editor"},
                          {"org.example.Mail", "Mail", "", ""}};
        focus().setOpenWindows({{{"editor"}, "notes"}, {{"xterm"}, "shell"}});
        window.model().followFocus();
    }
    FakeApplicationFocus& focus() { return static_cast<FakeApplicationFocus&>(window.model().focus()); }
    // Null until the picker has been opened, so a test checks it or opens the picker first.
    ApplicationPicker* picker() { return window.editor()->scope()->picker(); }
    // Takes the list from top to bottom, section headings included, so one comparison covers both
    // grouping and order.
    QStringList listed() {
        QStringList items;
        for (int i = 0; i < picker()->list()->count(); ++i)
            items << picker()->list()->item(i)->text();
        return items;
    }
    QString rowScope() { return window.find<RuleRow>(QStringLiteral("ruleRow"))->scopeText(); }
};

TEST_F(RuleScopeTest, ApplicationsAreChosenInThePickerAndNamedInTheRow) {
    open(makeRule("Copy in the editor", f1, true, Action::copy));
    EXPECT_TRUE(rowScope().isEmpty());
    // Switching from everywhere to chosen applications opens the picker straight away, as such a
    // rule needs at least one application.
    part<QAbstractButton>(QStringLiteral("chosenApplications"))->click();
    ASSERT_NE(picker(), nullptr);
    // Open windows first, known by their entry where one claims them; then the rest installed.
    EXPECT_EQ(listed(), (QStringList{"열려 있는 창", "Editor", "xterm · shell", "설치된 앱", "Mail"}));
    picker()->searchField()->setText(QStringLiteral("edit"));
    // The filter drops "xterm · shell" and Mail, and the installed heading goes with its last
    // entry. The typed text is offered as an ID at the end.
    EXPECT_EQ(listed(), (QStringList{"열려 있는 창", "Editor", "ID로 추가: edit"}));
    // No row was picked by hand: the button takes the first match, so the entry's full ID is
    // stored and not the typed "edit".
    picker()->findChild<QPushButton*>(QStringLiteral("addApplicationButton"))->click();
    Window::settle();
    EXPECT_EQ(stored().applications, std::vector<std::string>{"org.example.Editor"});
    EXPECT_EQ(rowScope(), QStringLiteral("Applies to: Editor"));
    // The last one cannot be taken away: that would make the rule apply everywhere.
    EXPECT_FALSE(part<QAbstractButton>(QStringLiteral("removeApplication"))->isEnabled());

    part<QPushButton>(QStringLiteral("addApplication"))->click();
    // Editor is already chosen and no longer offered, so the open windows section starts with
    // xterm.
    EXPECT_EQ(listed(), (QStringList{"열려 있는 창", "xterm · shell", "설치된 앱", "Mail"}));
    // Matches nothing in the list, which leaves the typed ID as the one thing to add. It has no
    // installed entry, so the row shows the ID itself instead of a name.
    picker()->searchField()->setText(QStringLiteral("my.tool"));
    picker()->findChild<QPushButton*>(QStringLiteral("addApplicationButton"))->click();
    Window::settle();
    EXPECT_EQ(stored().applications, (std::vector<std::string>{"org.example.Editor", "my.tool"}));
    EXPECT_EQ(rowScope(), QStringLiteral("Applies to: Editor, my.tool"));

    part<QAbstractButton>(QStringLiteral("everyApplication"))->click();
    // An empty list is how a rule for every application is stored; going back to it drops both
    // choices, and the row loses its scope text.
    EXPECT_TRUE(stored().applications.empty());
    EXPECT_TRUE(rowScope().isEmpty());
}

TEST_F(RuleScopeTest, WhereRulesMeetTheEditorSaysWhichRunsAndWhere) {
    // Three rules on one key: one without a scope, one for Editor and Mail, one for Editor. The
    // order matters, since the text checked last names the scoped rules in this order.
    Rule everywhere = makeRule("Everywhere", f1, true, Action::copy);
    Rule one = makeRule("One", f1, true, Action::copy);
    one.applications = {"org.example.Editor", "org.example.Mail"};
    Rule two = makeRule("Two", f1, true, Action::copy);
    two.applications = {"org.example.Editor"};
    window.setRules({everywhere, one, two});

    window.select(one.id);
    // The warning names where the scopes of One and Two overlap, which is Editor and not Mail. The
    // rule without a scope causes no conflict, because a scoped rule takes precedence over it.
    EXPECT_EQ(
        part<IconText>(QStringLiteral("conflictWarning"))->text(),
        QStringLiteral("Editor에서 같은 키를 사용하는 다른 규칙이 켜져 있습니다. 겹치는 규칙을 끄거나 키를 "
                       "바꿀 때까지 그 앱에서는 두 규칙 모두 실행하지 않습니다."));
    EXPECT_FALSE(shown(QStringLiteral("scopeWarning")));
    // When the focused application cannot be known, a scoped rule cannot tell where it applies, so
    // its editor must warn as soon as the state changes.
    focus().setState(ApplicationFocus::State::unsupported);
    EXPECT_TRUE(shown(QStringLiteral("scopeWarning")));

    window.select(everywhere.id);
    EXPECT_FALSE(shown(QStringLiteral("conflictWarning")));
    // The focus is still unsupported, but this rule has no scope and does not depend on it.
    EXPECT_FALSE(shown(QStringLiteral("scopeWarning")));
    // Instead of a warning, the rule without a scope lists where others replace it, a line for
    // each scoped rule with that rule's own applications: Editor and Mail for One, Editor for Two.
    EXPECT_EQ(
        part<IconText>(QStringLiteral("scopePreferred"))->text(),
        QStringLiteral("Editor, Mail에서는 ‘One’ 규칙이 대신 실행됩니다.\nEditor에서는 ‘Two’ 규칙이 대신 "
                       "실행됩니다."));
}

}  // namespace
}  // namespace corvantis
