/*
 * Runs the main window together with its store and engine through the Window fixture, and checks
 * that pages, banner, rule list, editor, recorder and footer agree with each other. A test acts on
 * widgets found by object name, or on the store directly, then reads back both what is drawn and
 * what the store or engine holds. Window(false) opens on the setup page and Window(true) on the
 * rules page with the engine running, so tests without permissions switch to the rules page before
 * they open a rule. Several tests call Window::settle() between an action and its checks.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include "EventEngine.h"
#include "Store.h"
#include "WindowFixture.h"
#include "rules/RecorderSheet.h"
#include "rules/RuleEditor.h"
#include "rules/RuleRow.h"
#include "shell/NoticeFooter.h"
#include "shell/Shell.h"
#include "theme/Theme.h"
#include "widgets/IconText.h"

namespace corvantis {
namespace {

// Shared by the tests as a ready trigger; two rules that both hold it collide, which the conflict
// test relies on.
const Trigger f1(Trigger::Kind::key, 122, 0);

// Returns the rows as they are at this moment, in child order, so list[0] stands for the first
// rule. Call it again after a change, because the list may have been rebuilt and old pointers may
// be gone.
std::vector<RuleRow*> rows(Window& window) {
    auto found = window.view().findChildren<RuleRow*>(QStringLiteral("ruleRow"));
    return {found.begin(), found.end()};
}

bool conflictShown(RuleRow* row) {
    return row->conflictShown();
}

QString engineLabel(Window& window) {
    return window.find<IconText>(QStringLiteral("engineStatus"))->text();
}

// isVisibleTo() is also false when a widget between the banner and the view is hidden, and it does
// not need the window itself to be on screen.
bool bannerShown(Window& window) {
    return window.find<QWidget>(QStringLiteral("warningBanner"))->isVisibleTo(&window.view());
}

TEST(MainWindow, OpensOnSetupWithoutPermissionsAndBannerLeadsThere) {
    Window window(false);
    window.show();
    EXPECT_EQ(window.view().page(), ContentView::setupPage);
    EXPECT_EQ(window.text(QStringLiteral("pageTitle")), QStringLiteral("권한 설정"));
    // Permissions are missing, yet the banner stays away here: its button leads to this very page.
    EXPECT_FALSE(bannerShown(window));
    EXPECT_EQ(engineLabel(window), QStringLiteral("Setup required"));
    EXPECT_EQ(window.find<QPushButton>(QStringLiteral("engineButton"))->text(),
              QStringLiteral("Start engine"));

    window.find<QAbstractButton>(QStringLiteral("nav_Rules"))->click();
    EXPECT_EQ(window.text(QStringLiteral("pageTitle")), QStringLiteral("키보드를 내 방식대로."));
    // Asserted rather than expected, because the steps below read and press the banner.
    ASSERT_TRUE(bannerShown(window));
    EXPECT_EQ(window.text(QStringLiteral("bannerTitle")),
              QStringLiteral("키 설정은 가능합니다 · 전역 매핑 권한을 확인하세요"));
    window.find<QPushButton>(QStringLiteral("bannerButton"))->click();
    EXPECT_EQ(window.view().page(), ContentView::setupPage);
    EXPECT_FALSE(bannerShown(window));
}

TEST(MainWindow, EngineCardAndBannerFollowPauseAndResume) {
    Window window(true);
    window.show();
    ASSERT_TRUE(window.engine().running());
    EXPECT_EQ(window.view().page(), ContentView::rulesPage);
    EXPECT_EQ(engineLabel(window), QStringLiteral("Engine active"));
    EXPECT_FALSE(bannerShown(window));

    // The pointer is kept through pause and resume, so the button has to change its text in place.
    auto* button = window.find<QPushButton>(QStringLiteral("engineButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Pause"));
    button->click();
    EXPECT_EQ(engineLabel(window), QStringLiteral("Paused"));
    EXPECT_EQ(button->text(), QStringLiteral("Resume"));
    EXPECT_TRUE(window.engine().paused());
    ASSERT_TRUE(bannerShown(window));
    EXPECT_EQ(window.text(QStringLiteral("bannerTitle")), QStringLiteral("매핑이 일시 정지되어 있습니다"));
    EXPECT_EQ(window.find<QPushButton>(QStringLiteral("bannerButton"))->text(), QStringLiteral("다시 시작"));

    // The banner belongs to the Rules page alone.
    window.view().setPage(ContentView::diagnosticsPage);
    EXPECT_FALSE(bannerShown(window));
    // Back to the rules page first, since the banner pressed next is hidden on the diagnostics
    // page.
    window.view().setPage(ContentView::rulesPage);

    window.find<QPushButton>(QStringLiteral("bannerButton"))->click();
    EXPECT_EQ(engineLabel(window), QStringLiteral("Engine active"));
    EXPECT_FALSE(window.engine().paused());
    EXPECT_FALSE(bannerShown(window));
}

TEST(MainWindow, PauseCommandAndTrayEntryToggleTheSameSwitch) {
    Window window(true);
    window.show();
    // Built on the window's own model and view, so the window's action and the tray entry work on
    // one store and one engine.
    Shell shell(window.model(), window.view());
    QAction* entry = shell.menu()->findChild<QAction*>(QStringLiteral("trayPauseEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Pause remapping"));
    EXPECT_EQ(window.view().pauseAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));

    window.view().pauseAction()->trigger();
    // The store's flag and the engine's state are checked separately, since a switch that changed
    // just one of them would leave the two disagreeing.
    EXPECT_TRUE(window.store().paused());
    EXPECT_TRUE(window.engine().paused());
    EXPECT_EQ(entry->text(), QStringLiteral("Resume remapping"));

    // Pausing went through the window and resuming goes through the tray, so each control has to
    // pick up the state the other one left.
    entry->trigger();
    EXPECT_FALSE(window.store().paused());
    EXPECT_FALSE(window.engine().paused());
    EXPECT_EQ(entry->text(), QStringLiteral("Pause remapping"));

    QStringList texts;
    for (QAction* action : shell.menu()->actions()) {
        // A separator is written as a dash so that its place in the menu is compared along with
        // the entries.
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Pause remapping"), QStringLiteral("Show Corvantis"),
                                  QStringLiteral("—"), QStringLiteral("Quit Corvantis")}));
    // With this application-wide flag on, closing the window would quit the program and take the
    // tray menu with it.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST(RulesPage, EmptyStateThenFirstRuleOpensInTheEditor) {
    Window window(true);
    window.show();
    EXPECT_EQ(window.text(QStringLiteral("ruleCountLabel")), QStringLiteral("규칙 0개"));
    EXPECT_TRUE(window.find<QWidget>(QStringLiteral("emptyState"))->isVisible());

    window.find<QPushButton>(QStringLiteral("firstRuleButton"))->click();
    EXPECT_EQ(window.text(QStringLiteral("ruleCountLabel")), QStringLiteral("규칙 1개"));
    EXPECT_FALSE(window.find<QWidget>(QStringLiteral("emptyState"))->isVisible());
    auto list = rows(window);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->nameText(), QStringLiteral("New rule"));
    EXPECT_EQ(list[0]->triggerText(), QStringLiteral("키를 선택하세요"));
    EXPECT_EQ(list[0]->symbol(), QStringLiteral("circle"));
    EXPECT_TRUE(list[0]->isSelected());
    ASSERT_NE(window.editor(), nullptr);
    // The ids are compared, so the editor must hold the rule just created and not merely be open.
    EXPECT_EQ(window.editor()->ruleId(), window.store().profile().rules.front().id);
}

TEST(RulesPage, StarterButtonsFillTheListAndTheFooterShowsTheNotice) {
    Window window(true);
    window.show();
    window.find<QPushButton>(QStringLiteral("loadStarterButton"))->click();
    const auto count = window.store().profile().rules.size();
    // Rules out the trivial match of zero rows with zero rules. The number itself is read from the
    // store, so the starter set can grow without touching this test.
    EXPECT_GT(count, 0u);
    EXPECT_EQ(rows(window).size(), count);
    EXPECT_EQ(window.text(QStringLiteral("noticeLabel")), window.store().notice());
    EXPECT_EQ(window.text(QStringLiteral("ruleCountLabel")), QStringLiteral("규칙 %1개").arg(count));
}

TEST(NoticeFooter, AFailureLooksLikeOneAndAClosedWindowForgetsWhatItSaid) {
    Window window(true);
    window.show();
    auto* icon = window.find<QLabel>(QStringLiteral("noticeIcon"));
    auto* text = window.find<QLabel>(QStringLiteral("noticeLabel"));
    struct Case {
        Notice::Kind kind;
        const char* iconName;
        QColor ink;
    };
    // The text is the same in the three cases, so only the kind can account for a different icon
    // or colour. Failure comes first, so its red must be cleared again for the kinds after it.
    for (const Case& c : {Case{Notice::Kind::failure, "Failed", Theme::red()},
                          Case{Notice::Kind::success, "Done", Theme::secondaryText()},
                          Case{Notice::Kind::info, "Information", Theme::secondaryText()}}) {
        SCOPED_TRACE(c.iconName);
        window.store().setNotice(QStringLiteral("Import rejected: the file is not JSON"), c.kind);
        EXPECT_EQ(icon->accessibleName(), QLatin1String(c.iconName));
        EXPECT_EQ(text->palette().color(QPalette::WindowText), c.ink);
    }
    window.store().setNotice(QStringLiteral("Import rejected: the file is not JSON"), Notice::Kind::failure);
    // The accessible name is just text; comparing the drawn pixels shows that the picture changes
    // as well.
    const QImage failed = icon->grab().toImage();
    window.store().setNotice(QStringLiteral("Import rejected: the file is not JSON"), Notice::Kind::info);
    EXPECT_NE(icon->grab().toImage(), failed) << "an error does not wear the information icon";

    // The failure is put back because the last notice was an information one. Closing and showing
    // again must then empty the store's notice, not just hide the icon.
    window.store().setNotice(QStringLiteral("Import rejected: the file is not JSON"), Notice::Kind::failure);
    window.view().close();
    window.show();
    EXPECT_TRUE(window.store().notice().isEmpty());
    EXPECT_FALSE(icon->isVisible());

    // What happens while the window is away is what it opens with.
    window.view().close();
    window.store().setNotice(QStringLiteral("Louder: No default audio output device."),
                             Notice::Kind::failure);
    // This notice arrived after the close, so a show() that simply cleared whatever was there
    // would lose it.
    window.show();
    EXPECT_EQ(text->text(), QStringLiteral("Louder: No default audio output device."));
    EXPECT_TRUE(icon->isVisible());
}

TEST(MainWindow, AReopenedWindowShowsItsPagesFromTheTop) {
    Window window(false);
    window.view().resize(1000, 700);
    window.show();
    ASSERT_EQ(window.view().page(), ContentView::setupPage);
    auto* setup = window.find<QScrollArea>(QStringLiteral("setupPageScroll"));
    // If the page fitted the window there would be nothing to scroll, and the final check for 0
    // would pass without testing anything.
    ASSERT_GT(setup->verticalScrollBar()->maximum(), 0);
    setup->verticalScrollBar()->setValue(setup->verticalScrollBar()->maximum() / 2);
    window.view().close();
    window.show();
    EXPECT_EQ(setup->verticalScrollBar()->value(), 0);
}

TEST(RulesPage, ConflictLineFollowsTheOtherRulesSwitch) {
    Window window(true);
    window.show();
    Rule first = makeRule("First", f1, true);
    Rule second = makeRule("Second", f1, true);
    // Both rules are switched on and share one trigger, so each is a conflict for the other.
    window.setRules({first, second});
    auto list = rows(window);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(conflictShown(list[0]));
    EXPECT_TRUE(conflictShown(list[1]));

    // Turn the first one off in the editor: the second is free, the first still collides with it.
    window.select(first.id);
    ASSERT_NE(window.editor(), nullptr);
    auto* enabled = window.editor()->findChild<QAbstractButton*>(QStringLiteral("enabledSwitch"));
    ASSERT_TRUE(enabled->isEnabled());
    enabled->click();
    // A rule's line depends on the other rule's switch, not its own: the first is off but the
    // second is on, so the first shows it and the second does not.
    list = rows(window);
    EXPECT_TRUE(conflictShown(list[0]));
    EXPECT_FALSE(conflictShown(list[1]));
    // The editor's warning must follow the same reasoning as the row, so the first rule still
    // shows it while open.
    EXPECT_TRUE(window.editor()
                    ->findChild<QWidget*>(QStringLiteral("conflictWarning"))
                    ->isVisibleTo(window.editor()));

    window.select(second.id);
    EXPECT_FALSE(window.editor()
                     ->findChild<QWidget*>(QStringLiteral("conflictWarning"))
                     ->isVisibleTo(window.editor()));
}

TEST(RulesPage, CreatingProfilesKeepsTheTypedNameClosesTheEditorAndStopsRecording) {
    struct Case {
        QString typed;
        std::string expected;
    };
    // No text becomes "Untitled", while two spaces are kept as typed: the name is not trimmed
    // before it is tested for being empty.
    for (const Case& c : {Case{QString(), "Untitled"}, Case{QStringLiteral("  "), "  "}}) {
        // A fresh window for each case, so the count of two profiles below means exactly one was
        // added.
        Window window(false);
        window.show();
        window.view().setPage(ContentView::rulesPage);
        const Uuid first = window.store().add();
        window.select(first);
        window.editor()->openSourceRecorder();
        // Recording starts even in a window without permissions. It is asserted because the later
        // check that it stopped would otherwise prove nothing.
        ASSERT_TRUE(window.engine().recording());

        window.find<QLineEdit>(QStringLiteral("newProfileField"))->setText(c.typed);
        window.find<QPushButton>(QStringLiteral("addProfileButton"))->click();
        Window::settle();
        const Configuration& config = window.store().config();
        ASSERT_EQ(config.profiles.size(), 2u);
        EXPECT_EQ(config.profiles.back().name, c.expected);
        EXPECT_EQ(config.selectedProfile, config.profiles.back().id);
        EXPECT_TRUE(window.find<QLineEdit>(QStringLiteral("newProfileField"))->text().isEmpty());
        // The selected rule belongs to the profile just left, so the selection is dropped together
        // with its editor.
        EXPECT_FALSE(window.view().selected().has_value());
        EXPECT_EQ(window.editor(), nullptr);
        EXPECT_FALSE(window.engine().recording());
        EXPECT_EQ(window.find<QComboBox>(QStringLiteral("profilePicker"))->currentText(),
                  QString::fromStdString(c.expected));
        EXPECT_TRUE(window.find<QWidget>(QStringLiteral("emptyState"))->isVisible());
    }
}

TEST(RulesPage, ReturnInTheNewProfileFieldCreatesTheProfile) {
    Window window(true);
    window.show();
    auto* field = window.find<QLineEdit>(QStringLiteral("newProfileField"));
    field->setFocus(Qt::TabFocusReason);
    // Typed as key events, with the button left alone, so that Return in the field has to create
    // the profile by itself.
    QTest::keyClicks(field, QStringLiteral("Work"));
    QTest::keyClick(field, Qt::Key_Return);
    const Configuration& config = window.store().config();
    ASSERT_EQ(config.profiles.size(), 2u);
    EXPECT_EQ(config.profiles.back().name, "Work");
    EXPECT_EQ(config.selectedProfile, config.profiles.back().id);
    EXPECT_TRUE(field->text().isEmpty());
}

TEST(RulesPage, ChoosingAnotherProfileClosesTheEditorAndItsRecorder) {
    Window window(false);
    window.show();
    window.view().setPage(ContentView::rulesPage);
    // Creating a profile also selects it, so the rule below is added to "Second" and picking index
    // 0 later is a real change.
    window.view().createProfile(QStringLiteral("Second"));
    window.select(window.store().add());
    window.editor()->openSourceRecorder();
    // A QPointer becomes null when its object is destroyed, so the last check can tell a deleted
    // sheet from a hidden one without touching freed memory.
    QPointer<RecorderSheet> sheet = window.sheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    ASSERT_TRUE(window.engine().recording());

    auto* picker = window.find<QComboBox>(QStringLiteral("profilePicker"));
    ASSERT_EQ(picker->count(), 2);
    picker->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which QComboBox reserves for a choice by the
    // user, so the signal is sent by hand.
    emit picker->activated(0);
    Window::settle();
    EXPECT_EQ(window.store().config().selectedProfile, window.store().config().profiles.front().id);
    EXPECT_FALSE(window.engine().recording());
    EXPECT_EQ(window.editor(), nullptr);
    EXPECT_TRUE(sheet.isNull());
}

TEST(RulesPage, SwitchingPagesCancelsARecording) {
    Window window(false);
    window.show();
    window.view().setPage(ContentView::rulesPage);
    window.select(window.store().add());
    window.editor()->openSourceRecorder();
    ASSERT_TRUE(window.engine().recording());
    window.find<QAbstractButton>(QStringLiteral("nav_Diagnostics"))->click();
    // The engine is asked, not the sheet: hiding the page would hide the sheet too, even if the
    // recording went on.
    EXPECT_FALSE(window.engine().recording());
}

TEST(RulesPage, DeletingTheOpenRuleShowsThePlaceholderAndLeavesTheNotice) {
    Window window(true);
    window.show();
    Rule keep = makeRule("Keep", f1, false);
    Rule drop = makeRule("Drop", std::nullopt, false);
    window.setRules({keep, drop});
    window.select(drop.id);
    // A marker text: if deleting wrote a notice of its own, the last check would no longer find
    // "before".
    window.store().setNotice(QStringLiteral("before"));
    window.editor()->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    Window::settle();
    // Refusing must leave the rule, its row and the editor in place, and the same delete button is
    // pressed again right after.
    ASSERT_TRUE(answerDeletion(false));
    EXPECT_EQ(rows(window).size(), 2u) << "kept when the question is answered with 취소";
    window.editor()->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    Window::settle();
    ASSERT_TRUE(answerDeletion(true));
    // Asserted because the next line takes the front rule, which an empty list does not have.
    ASSERT_EQ(rows(window).size(), 1u);
    EXPECT_EQ(window.store().profile().rules.front().id, keep.id);
    EXPECT_EQ(window.editor(), nullptr);
    EXPECT_TRUE(window.find<QWidget>(QStringLiteral("editorPlaceholder"))->isVisible());
    EXPECT_EQ(window.text(QStringLiteral("noticeLabel")), QStringLiteral("before"));
}

// A hand-edited file may hold names of any length; the window draws and edits only their first 256
// characters (never half a surrogate pair) and leaves the stored name alone.
TEST(MainWindow, HugeNamesAreCutWhereTheyAreDrawnButKeptInTheFile) {
    Window window(true);
    // The four escaped bytes are one character that takes two UTF-16 units, at positions 256 and
    // 257. A plain cut after 256 would keep half of it, so the cut has to fall back to 255.
    const std::string huge = std::string(255, 'a') + "\xF0\x9F\x98\x80" + std::string(100000, 'b');
    Rule rule = makeRule(huge, f1, false);
    window.setRules({rule});
    // Written straight into the store, past the widgets, as a name read from a file would be.
    window.store().modify([&](Configuration& config) { config.profiles.front().name = huge; });
    window.show();
    window.select(rule.id);

    const QString row = rows(window).at(0)->nameText();
    EXPECT_EQ(row, QString(255, 'a') + QStringLiteral("…"));
    const QString field = window.editor()->findChild<QLineEdit*>(QStringLiteral("nameField"))->text();
    // No ellipsis here, unlike the row: the field's text can be edited and stored, so an added
    // mark could end up in the name.
    EXPECT_EQ(field, QString(255, 'a'));
    auto* picker = window.find<QComboBox>(QStringLiteral("profilePicker"));
    const QString picked = picker->itemText(0);
    // 255 letters and the ellipsis make 256.
    EXPECT_EQ(picked.size(), 256);
    EXPECT_TRUE(picked.endsWith(QStringLiteral("…")));
    // A long name must not stretch the picker beyond the sidebar, nor, by the next check, push the
    // window's needed width above its minimum.
    EXPECT_LE(picker->geometry().right(), window.find<QWidget>(QStringLiteral("sidebar"))->width());
    EXPECT_LE(window.view().minimumSizeHint().width(), window.view().minimumWidth());
    // Drawing the window and opening the rule must not write the shortened text back, so both
    // stored names are compared in full.
    EXPECT_EQ(window.store().profile().rules.front().name, huge);
    EXPECT_EQ(window.store().profile().name, huge);

    window.store().setNotice(QString::fromStdString(huge) +
                             QStringLiteral(": Audio device rejected the volume change."));
    Window::settle();
    auto* footer = window.find<QLabel>(QStringLiteral("noticeLabel"));
    // The notice carries the whole name, over 100,000 characters; the tooltip is limited as well
    // as the label, since it is laid out as text too.
    EXPECT_LE(footer->text().size(), NoticeFooter::layoutLimit);
    EXPECT_LE(footer->toolTip().size(), NoticeFooter::layoutLimit);
}

}  // namespace
}  // namespace corvantis
