// The window used without a mouse, through a screen reader, and with the mouse wheel over a scrolling
// page: what a control announces, where Tab goes, what Return does, what the wheel may change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include "Store.h"
#include "WindowFixture.h"
#include "rules/ActionLook.h"
#include "rules/ActionTile.h"
#include "rules/RecorderSheet.h"
#include "rules/RuleEditor.h"
#include "rules/RuleRow.h"
#include "rules/TriggerTile.h"
#include "shell/Shell.h"
#include "theme/Theme.h"
#include "widgets/ToggleSwitch.h"

namespace corvantis {
namespace {

// Drives a real window with synthetic key, wheel and click events and with calls through Qt's
// accessibility interfaces, then checks the stored configuration, the focus and what a reader is
// told. Most tests follow one path: build a Window, make it active with showActive, open a page or
// a rule, act on a control found by its object name, and let Window::settle run before looking at
// the result. The active window matters, since a widget has keyboard focus only inside it. The
// contrast tests need no window and work on the theme's colours alone.
const Trigger f5(Trigger::Kind::key, 96, 0);

// A shown, active window at the minimum size, so that focus and scrolling behave as on a desktop.
void showActive(Window& window, QSize size = QSize(1000, 700)) {
    window.view().resize(size);
    window.show();
    QApplication::setActiveWindow(&window.view());
    window.view().activateWindow();
    // A failed assertion leaves only this helper and the calling test goes on, so later focus
    // failures may have their cause here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view()));
    Window::settle();
}

QAccessibleInterface* reader(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// Sends one notch towards the user at the middle of the widget. Qt counts wheel angles in eighths
// of a degree, so 120 is the usual 15 degree notch, and the minus sign means down. A wheel event
// the widget ignores is offered to its parents, which is how the page gets to scroll.
void wheelDown(QWidget* widget) {
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Opens one enabled rule on F5 with a volume action, on the Rules page.
Rule openRule(Window& window) {
    Rule rule = makeRule("Louder", f5, true, Action::volumeUp);
    // The rule has to be in the store before it can be selected, and the editor exists once the
    // selection has settled.
    window.setRules({rule});
    window.view().setPage(ContentView::rulesPage);
    window.select(rule.id);
    Window::settle();
    return rule;
}

TEST(WheelOverASettingsPage, ScrollsThePageAndChangesNothingUnlessTheControlHasFocus) {
    Window window(true);
    showActive(window);
    window.view().setPage(ContentView::settingsPage);
    Window::settle();
    auto* page = window.find<QScrollArea>(QStringLiteral("settingsPageScroll"));
    ASSERT_NE(page, nullptr);
    // Without a scroll range the later check that the page moved could not succeed, so this names
    // the real cause first.
    ASSERT_GT(page->verticalScrollBar()->maximum(), 0) << "the page must scroll at 1000×700";

    auto* stepper = window.find<QSpinBox>(QStringLiteral("brightnessStepper"));
    auto* slider = window.find<QSlider>(QStringLiteral("volumeSlider"));
    auto* english = window.find<QWidget>(QStringLiteral("englishSourcePicker"))->findChild<QComboBox*>();
    // The sources are listed on a worker; the menu takes part once they are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return english->isEnabled(); }, 10000));
    // Taken once the sources have arrived, so that filling the menu cannot pass for a change made
    // by the wheel.
    const Settings before = window.store().config().settings;
    const int englishIndex = english->currentIndex();
    for (QWidget* control :
         {static_cast<QWidget*>(stepper), static_cast<QWidget*>(slider), static_cast<QWidget*>(english)}) {
        SCOPED_TRACE(control->objectName().toStdString() + control->metaObject()->className());
        // 0x4 is the bit that Qt::WheelFocus adds to Qt::StrongFocus. Testing against WheelFocus
        // as a whole would also match the Tab and click bits, which these controls may have.
        EXPECT_FALSE(control->focusPolicy() & 0x4) << "the wheel must not hand it the focus";
        // Back to the top for every control, so a position above 0 is the work of this one notch.
        page->verticalScrollBar()->setValue(0);
        wheelDown(control);
        EXPECT_GT(page->verticalScrollBar()->value(), 0) << "the page scrolls instead";
    }
    EXPECT_EQ(window.store().config().settings, before);
    // The settings show what was stored and the index shows what the picker displays; neither may
    // move.
    EXPECT_EQ(english->currentIndex(), englishIndex);

    // Reached with Tab, the control is the user's target: the wheel changes it.
    stepper->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(stepper->hasFocus());
    wheelDown(stepper);
    EXPECT_NE(window.store().config().settings.brightnessStep, before.brightnessStep);
}

// A click leaves the focus on the control it hit; the next notch of the wheel, meant for the page,
// must not switch the active profile or move a step.
TEST(WheelAfterAClick, ChangesNothingUntilTheKeyboardBringsTheFocus) {
    Window window(true);
    Profile other("Games");
    // A second profile gives the wheel something to switch to. With a single profile the check
    // would pass even if the picker did react.
    window.store().modify([&](Configuration& config) { config.profiles.push_back(other); });
    showActive(window);
    window.view().setPage(ContentView::settingsPage);
    Window::settle();
    // The whole configuration is kept, not just the settings, because the active profile must not
    // change either.
    const Configuration before = window.store().config();

    auto* profiles = window.find<QComboBox>(QStringLiteral("profilePicker"));
    // What the click on the picker leaves once its list has closed.
    profiles->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(profiles->hasFocus());
    wheelDown(profiles);

    auto* stepper = window.find<QSpinBox>(QStringLiteral("brightnessStepper"));
    auto* page = window.find<QScrollArea>(QStringLiteral("settingsPageScroll"));
    // The stepper may lie below the visible part of the page, and the click needs it on screen.
    // This also moves the page, so `scrolled` is read only afterwards.
    page->ensureWidgetVisible(stepper);
    Window::settle();
    // Near the left edge, so that the click lands on the number and not on a step arrow, which
    // would change the value by itself.
    QTest::mouseClick(stepper, Qt::LeftButton, {}, QPoint(8, stepper->height() / 2));
    ASSERT_TRUE(stepper->hasFocus());
    const int scrolled = page->verticalScrollBar()->value();
    for (int notch = 0; notch < 3; ++notch) {
        wheelDown(stepper);
    }
    EXPECT_EQ(window.store().config(), before);
    EXPECT_NE(page->verticalScrollBar()->value(), scrolled) << "the notches scroll the page instead";

    // Tab away and back (Shift+Tab): now the keyboard chose it, and the wheel is the user's.
    QTest::keyClick(stepper, Qt::Key_Tab);
    // Sent to whichever widget the Tab key reached, since the stepper no longer has the focus at
    // this point.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(stepper->hasFocus());
    wheelDown(stepper);
    // One notch down is exactly one step less than the value from before the clicks, which also
    // shows that the three earlier notches left nothing behind.
    EXPECT_EQ(window.store().config().settings.brightnessStep, before.settings.brightnessStep - 1);
}

TEST(WheelOverTheEditor, LeavesTheCategoryPickerAlone) {
    Window window(true);
    showActive(window);
    openRule(window);
    auto* picker = window.editor()->findChild<QComboBox*>(QStringLiteral("categoryPicker"));
    const QString category = window.editor()->category();
    wheelDown(picker);
    wheelDown(picker);
    // The picker's text is what the user sees and category() is what the editor works with, so
    // both are compared.
    EXPECT_EQ(picker->currentText(), category);
    EXPECT_EQ(window.editor()->category(), category);
}

// How many pixels of a picture are close to the accent colour.
int accentPixels(const QImage& image) {
    const QColor accent = Theme::accent();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added up. A pixel that is off by 20, 20
            // and 19 gives 59 and counts, while one that is off by 20 in each gives 60 and does
            // not. The margin takes in softened edges of a ring.
            if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                    std::abs(c.blue() - accent.blue()) <
                60) {
                ++count;
            }
        }
    }
    return count;
}

// Focus by Tab draws a ring of the accent colour around `control`, in the active `window`.
void expectAccentRingOnFocus(QWidget* control, QWidget* window) {
    QApplication::setActiveWindow(window);
    // The control may already have the focus, and then the first picture would contain the ring as
    // well.
    control->clearFocus();
    const QImage plain = control->grab().toImage();
    // The reason is Tab because the ring is meant to answer the keyboard; focus from a click may
    // be treated differently.
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    const QImage focused = control->grab().toImage();
    EXPECT_NE(plain, focused);
    // Counting the increase keeps a control that already shows the accent colour from passing
    // without a ring. A control 30 pixels high needs more than 15 additional accent pixels.
    EXPECT_GT(accentPixels(focused), accentPixels(plain) + control->height() / 2);
}

TEST(FocusRing, EveryKindOfControlDrawsOneInTheAccentColour) {
    Window window(true);
    showActive(window, QSize(1120, 760));
    openRule(window);
    window.editor()->openSourceRecorder();
    Window::settle();
    RecorderSheet* sheet = window.sheet();
    ASSERT_NE(sheet, nullptr);
    // The key and chip buttons looked up below belong to the tab where a key is picked, so that
    // tab has to be open.
    sheet->setTab(1);
    Window::settle();

    std::vector<QWidget*> controls;
    for (const char* name :
         {"nav_Settings", "profilePicker", "newProfileField", "addProfileButton", "engineButton",
          "starterButton", "ruleRow", "enabledSwitch", "nameField", "triggerTile", "categoryPicker",
          "actionTile_volumeDown", "actionTile_volumeUp", "deleteButton"}) {
        controls.push_back(window.find<QWidget>(QString::fromLatin1(name)));
    }
    for (const char* name : {"closeButton", "pressTabButton", "chip_100000", "key_96"}) {
        controls.push_back(sheet->findChild<QWidget*>(QString::fromLatin1(name)));
    }
    for (QWidget* control : controls) {
        // A control that was renamed or is not built shows up here as null; the check comes before
        // the name is read for the trace.
        ASSERT_NE(control, nullptr);
        SCOPED_TRACE(control->objectName().toStdString());
        // The controls are spread over the main window and the recorder sheet, and only the active
        // one of the two can give a control the focus.
        control->window()->activateWindow();
        expectAccentRingOnFocus(control, control->window());
    }
    // The sheet is closed first, since the remaining controls are in the main window and need it
    // to be active.
    sheet->reject();
    Window::settle();

    // The controls the style draws itself.
    window.view().setPage(ContentView::settingsPage);
    Window::settle();
    for (const char* name : {"volumeSlider", "brightnessStepper", "loginSwitch", "profileNameField"}) {
        auto* control = window.find<QWidget>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        SCOPED_TRACE(name);
        expectAccentRingOnFocus(control, &window.view());
    }
}

// Presses Tab up to `limit` times and returns the widgets in the order they took the focus,
// beginning with `start`. It stops early when the focus is lost or comes round to `start`, so the
// list has at most limit + 1 entries. The first key goes to the focused widget, so `start` must
// have the focus before the call.
QList<QWidget*> tabChainFrom(QWidget* start, int limit) {
    QList<QWidget*> chain{start};
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == start) {
            break;
        }
        chain << now;
    }
    return chain;
}

TEST(TabOrder, FollowsTheEditorsReadingOrderAndSkipsTheScrollAreas) {
    Window window(true);
    showActive(window);
    openRule(window);
    RuleEditor* editor = window.editor();
    auto* onSwitch = editor->findChild<QWidget*>(QStringLiteral("enabledSwitch"));
    onSwitch->setFocus(Qt::TabFocusReason);

    QStringList names;
    for (QWidget* widget : tabChainFrom(onSwitch, 40)) {
        // Tab also passes through the sidebar and the rule list, and only the editor's own stops
        // belong in the expected order. The scroll area check below still covers every widget in
        // the chain.
        if (editor->isAncestorOf(widget)) {
            names << widget->objectName();
        }
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(widget), nullptr)
            << "a bare scroll area is a Tab stop: " << widget->objectName().toStdString();
    }
    // The action tiles are those of the category the opened rule belongs to, here sound and
    // playback. The brackets around the expected list keep the macro from reading its commas as
    // separators between arguments.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("enabledSwitch"), QStringLiteral("nameField"),
                           QStringLiteral("triggerTile"), QStringLiteral("recordButton"),
                           QStringLiteral("categoryPicker"), QStringLiteral("actionTile_volumeUp"),
                           QStringLiteral("actionTile_volumeDown"), QStringLiteral("actionTile_mute"),
                           QStringLiteral("actionTile_playPause"), QStringLiteral("actionTile_nextTrack"),
                           QStringLiteral("actionTile_previousTrack"), QStringLiteral("tryButton"),
                           QStringLiteral("everyApplication"), QStringLiteral("deleteButton")}));
}

TEST(TabOrder, TheRuleListComesBetweenTheAddButtonAndTheEditor) {
    Window window(true);
    showActive(window);
    Rule first = makeRule("One", f5, false);
    // The second rule has no key and is switched off, and its row must be a Tab stop all the same.
    Rule second = makeRule("Two", std::nullopt, false);
    window.setRules({first, second});
    window.view().setPage(ContentView::rulesPage);
    window.select(first.id);
    Window::settle();
    auto* add = window.find<QWidget>(QStringLiteral("addRuleButton"));
    add->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> chain = tabChainFrom(add, 4);
    // Four presses and the start make five entries. Fewer would mean that the chain closed or lost
    // the focus early, and the indexes below would be out of range.
    ASSERT_EQ(chain.size(), 5);
    EXPECT_EQ(chain[1]->objectName(), QStringLiteral("ruleRow"));
    EXPECT_EQ(chain[2]->objectName(), QStringLiteral("ruleRow"));
    EXPECT_EQ(chain[3]->objectName(), QStringLiteral("enabledSwitch"));
    EXPECT_EQ(chain[4]->objectName(), QStringLiteral("nameField"));
}

TEST(ReturnKey, PressesTheFocusedTileAndTheFocusComesBackAfterTheSheet) {
    Window window(true);
    showActive(window);
    const Rule rule = openRule(window);
    auto* mute = window.editor()->findChild<QWidget*>(QStringLiteral("actionTile_mute"));
    mute->setFocus(Qt::TabFocusReason);
    // Return on a tile has to act like a click, so the new action is read from the stored profile
    // and not from the tile.
    QTest::keyClick(mute, Qt::Key_Return);
    EXPECT_EQ(window.store().profile().rules.front().action, Action::mute);

    auto* tile = window.editor()->findChild<QWidget*>(QStringLiteral("triggerTile"));
    tile->setFocus(Qt::TabFocusReason);
    // The Enter key of the number pad is a different key code from Return and carries the keypad
    // modifier, so it is tried separately.
    QTest::keyClick(tile, Qt::Key_Enter, Qt::KeypadModifier);
    Window::settle();
    RecorderSheet* sheet = window.sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    Window::settle();
    EXPECT_EQ(window.sheet(), nullptr);
    // The window's focus is the tile again, whether or not the desktop has handed the window back yet.
    EXPECT_EQ(window.view().focusWidget(), tile);
    // hasFocus() needs the window to be active, while focusWidget() above reports the widget the
    // window remembers either way. The window is therefore activated again before the stricter
    // check.
    showActive(window);
    EXPECT_TRUE(tile->hasFocus());

    auto* nav = window.find<QWidget>(QStringLiteral("nav_Diagnostics"));
    nav->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nav, Qt::Key_Return);
    EXPECT_EQ(window.view().page(), ContentView::diagnosticsPage);
    (void)rule;
}

TEST(ScreenReader, FieldsAndPickersAreAnnouncedByTheirLabels) {
    Window window(true);
    showActive(window);
    // The profile name field lives on Settings, which is built on its first visit.
    window.view().setPage(ContentView::settingsPage);
    // The name field stays reachable by its object name after leaving Settings, so it can be
    // checked together with the controls of the Rules page.
    window.view().setPage(ContentView::rulesPage);
    openRule(window);
    struct Case {
        const char* object;
        QAccessible::Role role;
        QString name;
    };
    const Case cases[] = {
        {"nameField", QAccessible::EditableText, QStringLiteral("규칙 이름")},
        {"newProfileField", QAccessible::EditableText, QStringLiteral("New profile")},
        {"profileNameField", QAccessible::EditableText, QStringLiteral("Profile name")},
        {"profilePicker", QAccessible::ComboBox, QStringLiteral("Active profile")},
        {"categoryPicker", QAccessible::ComboBox, QStringLiteral("종류")},
        {"triggerTile", QAccessible::Button, QStringLiteral("바꿀 키 설정")},
        {"enabledSwitch", QAccessible::CheckBox, QStringLiteral("사용")},
    };
    // Each case checks the role and the name, because a reader speaks both: a field with the right
    // name but the wrong role would be announced as another kind of control.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        auto* widget = window.find<QWidget>(QString::fromLatin1(c.object));
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* face = reader(widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
    }
    auto* picker = window.find<QComboBox>(QStringLiteral("categoryPicker"));
    EXPECT_EQ(reader(picker)->text(QAccessible::Value), QStringLiteral("소리와 재생"));
    // The tile's name says what it is for, and the key it holds is given as the description.
    EXPECT_EQ(reader(window.find<QWidget>(QStringLiteral("triggerTile")))->text(QAccessible::Description),
              QString::fromStdString(f5.label()));
    EXPECT_TRUE(reader(window.find<QWidget>(QStringLiteral("enabledSwitch")))->state().checked);

    // The editor's title and switch sit above its scrolling part; a reader finds them from the window
    // down, and from the focused switch up.
    QAccessibleInterface* title = reader(window.find<QWidget>(QStringLiteral("editorTitle")));
    EXPECT_EQ(title->role(), QAccessible::Heading);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("규칙 편집"));
    auto* onSwitch = window.find<QWidget>(QStringLiteral("enabledSwitch"));
    onSwitch->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* up = reader(onSwitch);
    EXPECT_TRUE(up->state().focused);
    QAccessibleInterface* root = reader(&window.view());
    // Climbs from the switch to the window and compares the objects behind the nodes. A chain that
    // breaks off before the window fails at the null check inside the loop.
    while (up && up->object() != root->object()) {
        QAccessibleInterface* parent = up->parent();
        ASSERT_NE(parent, nullptr);
        // indexOfChild gives -1 for a node the parent does not list. Zero or more at each level
        // means that the way up and the way down describe the same tree.
        EXPECT_GE(parent->indexOfChild(up), 0)
            << "each parent lists its child: " << up->object()->metaObject()->className();
        up = parent;
    }
}

TEST(ScreenReader, RowsTilesAndSegmentsExposeTheirState) {
    Window window(true);
    showActive(window);
    Rule on = makeRule("Louder", f5, true, Action::volumeUp);
    // Enabled on the same key as the first rule, which creates the conflict that the description
    // of "Louder" has to mention.
    Rule twin = makeRule("Twin", f5, true, Action::mute);
    Rule bare = makeRule("Bare", std::nullopt, false);
    window.setRules({on, twin, bare});
    window.view().setPage(ContentView::rulesPage);
    window.select(on.id);
    Window::settle();

    std::map<QString, QAccessibleInterface*> rows;
    for (RuleRow* row : window.view().findChildren<RuleRow*>()) {
        rows[reader(row)->text(QAccessible::Name)] = reader(row);
    }
    // The rows are keyed by their accessible names, so a count of three also shows that all three
    // names are different.
    ASSERT_EQ(rows.size(), 3u);
    const QString f5Label = QString::fromStdString(f5.label());
    // The parts follow a fixed order: key, action, whether the rule is on, then a conflict if
    // there is one. The rule without a key below has a prompt in the first place and no conflict
    // part.
    EXPECT_EQ(rows[QStringLiteral("Louder")]->text(QAccessible::Description),
              f5Label + QStringLiteral(" · 음량 올리기 · 켜짐 · Conflicting trigger · blocked"));
    EXPECT_TRUE(rows[QStringLiteral("Louder")]->state().selected);
    EXPECT_FALSE(rows[QStringLiteral("Twin")]->state().selected);
    EXPECT_EQ(rows[QStringLiteral("Bare")]->text(QAccessible::Description),
              QStringLiteral("키를 선택하세요 · ") + ActionLook::title(Action::inputToggle) +
                  QStringLiteral(" · 꺼짐"));

    auto* up = window.editor()->findChild<ActionTile*>(QStringLiteral("actionTile_volumeUp"));
    auto* down = window.editor()->findChild<ActionTile*>(QStringLiteral("actionTile_volumeDown"));
    // The tiles exclude one another, so a reader meets them as radio buttons, and the current
    // action is the one that is checked.
    EXPECT_EQ(reader(up)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(reader(up)->state().checked);
    EXPECT_FALSE(reader(down)->state().checked);
    // Pressed from the reader, the tile becomes the rule's action.
    ASSERT_NE(reader(down)->actionInterface(), nullptr);
    reader(down)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Window::settle();
    // The tile is looked up again by name instead of through `down`, so the check holds even if
    // the press made the editor build new tiles.
    EXPECT_TRUE(reader(window.editor()->findChild<ActionTile*>(QStringLiteral("actionTile_volumeDown")))
                    ->state()
                    .checked);

    window.editor()->openSourceRecorder();
    Window::settle();
    RecorderSheet* sheet = window.sheet();
    ASSERT_NE(sheet, nullptr);
    QAccessibleInterface* tabs = reader(sheet->findChild<QWidget*>(QStringLiteral("inputMethodPicker")));
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    EXPECT_EQ(tabs->text(QAccessible::Name), QStringLiteral("입력 방법"));
    QAccessibleInterface* press = reader(sheet->findChild<QWidget*>(QStringLiteral("pressTabButton")));
    QAccessibleInterface* pick = reader(sheet->findChild<QWidget*>(QStringLiteral("pickTabButton")));
    EXPECT_EQ(press->role(), QAccessible::PageTab);
    // state() is asked anew on each call, so the same two interfaces can show the selection before
    // and after the switch.
    EXPECT_TRUE(press->state().selected);
    EXPECT_FALSE(pick->state().selected);
    sheet->setTab(1);
    // There is no settle in between: the tab buttons must report the new selection as soon as
    // setTab returns.
    EXPECT_TRUE(pick->state().selected);
    EXPECT_FALSE(press->state().selected);
    sheet->reject();
    Window::settle();
}

TEST(ScreenReader, TellsTheStatesTheEyeSees) {
    Window window(false);
    showActive(window);

    // A permission card: its shield says the state, and the title comes before the button.
    auto* card = window.find<QWidget>(QStringLiteral("accessibilityCard"));
    QAccessibleInterface* group = reader(card);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Typing"));
    QStringList order;
    // The order of the children is the order in which a reader speaks them, so the list compares
    // the sequence as well as the names.
    for (int i = 0; i < group->childCount(); ++i) {
        order << group->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("Not granted"), QStringLiteral("Typing"),
                                  QStringLiteral("Lets the input service replace keys and send shortcuts."),
                                  QStringLiteral("Grant access")}));
    window.permissions().grantAll(true);
    // The grant alone is not what the card shows; the model is refreshed to take up the new state.
    // The interface fetched before the grant is used again, so the card has to update in place.
    window.model().refresh();
    EXPECT_EQ(group->child(0)->text(QAccessible::Name), QStringLiteral("Granted"));

    // The sidebar says which page is shown.
    QAccessibleInterface* setup = reader(window.find<QWidget>(QStringLiteral("nav_Setup")));
    QAccessibleInterface* rules = reader(window.find<QWidget>(QStringLiteral("nav_Rules")));
    EXPECT_EQ(setup->role(), QAccessible::PageTab);
    // No page has been chosen yet, so this also shows that a window without permissions opens on
    // Setup.
    EXPECT_TRUE(setup->state().selected);
    EXPECT_FALSE(rules->state().selected);
    window.view().setPage(ContentView::rulesPage);
    EXPECT_TRUE(rules->state().selected);
    EXPECT_FALSE(setup->state().selected);

    // The volume step reads as the field beside it does.
    window.view().setPage(ContentView::settingsPage);
    window.store().modify([](Configuration& config) { config.settings.volumeStep = 1.0; });
    QAccessibleInterface* slider = reader(window.find<QWidget>(QStringLiteral("volumeSlider")));
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("1.0%"));
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    // A QSlider counts in whole numbers, so the interface has to translate its positions into the
    // percentages the user sees: 0.1 to 10.0 in steps of 0.1.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 0.1);
    value->setCurrentValue(2.5);
    // A value set by the reader must arrive in the store, just as one set by dragging would, and
    // not merely move the handle.
    EXPECT_DOUBLE_EQ(window.store().config().settings.volumeStep, 2.5);

    // The chosen on-screen key is the checked one.
    openRule(window);
    window.editor()->openSourceRecorder();
    Window::settle();
    RecorderSheet* sheet = window.sheet();
    ASSERT_NE(sheet, nullptr);
    sheet->setTab(1);
    auto* f5Key = sheet->findChild<QAbstractButton*>(QStringLiteral("key_96"));
    auto* f6Key = sheet->findChild<QAbstractButton*>(QStringLiteral("key_97"));
    f5Key->click();
    EXPECT_TRUE(reader(f5Key)->state().checked);
    EXPECT_FALSE(reader(f6Key)->state().checked);
    // Choosing a second key has to release the first, so both are checked after each click.
    f6Key->click();
    EXPECT_FALSE(reader(f5Key)->state().checked);
    EXPECT_TRUE(reader(f6Key)->state().checked);
    sheet->reject();
    Window::settle();
}

// Every pair `pairs` gives, in both schemes, at `minimum` contrast or more.
void expectContrastInBothSchemes(std::vector<Theme::TextPair> (*pairs)(), double minimum) {
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        // The scheme is global state. `pairs` is passed as a function and called after this line,
        // so that it returns the colours of the scheme just set and not those of an earlier one.
        Theme::setScheme(scheme);
        for (const Theme::TextPair& pair : pairs()) {
            const double ratio = Theme::contrastRatio(pair.text, pair.background);
            // The checks do not stop at the first failure, so every bad pair is listed with its
            // colours and the loop still gets to the reset at the end.
            EXPECT_GE(ratio, minimum) << (scheme == Theme::Scheme::dark ? "dark: " : "light: ")
                                      << pair.role.toStdString() << " " << pair.text.name().toStdString()
                                      << " on " << pair.background.name().toStdString() << " = " << ratio;
        }
    }
    // Back to light, so that tests running later in the same process do not inherit the dark
    // scheme.
    Theme::setScheme(Theme::Scheme::light);
}

TEST(Contrast, EveryTextColourOfBothSchemesReadsAtAALevel) {
    // 4.5:1 is the WCAG AA minimum for text of ordinary size.
    expectContrastInBothSchemes(Theme::textPairs, 4.5);
    // The formula itself, on the two extremes and the old orange that failed.
    EXPECT_NEAR(Theme::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance. Black and white give
    // 1.05 / 0.05 = 21; this orange on near-white gives about 1.016 / 0.337, close to 3.0 and so
    // under the limit of 4.5.
    EXPECT_NEAR(Theme::contrastRatio(QColor(0xd9, 0x7a, 0x06), QColor(0xfb, 0xfb, 0xfd)), 3.0, 0.05);
}

// WCAG's 3:1 for what shows a control and its state: the focus rings, also on blue buttons and the
// chosen segment, and the switches, also when off.
TEST(Contrast, EveryFocusRingAndSwitchOfBothSchemesStandsOutAtThreeToOne) {
    expectContrastInBothSchemes(Theme::markPairs, 3.0);
}

TEST(Contrast, ADarkPlatformPaletteMeansTheDarkScheme) {
    QPalette dark;
    // Only the window and its text are given colours and the other roles keep their defaults, so
    // these two have to be enough for the decision.
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x22));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    EXPECT_TRUE(Theme::paletteIsDark(dark));
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    EXPECT_FALSE(Theme::paletteIsDark(light));
}

TEST(NoticeFooter, ALongNoticeWrapsAndEndsInAnEllipsisWithTheWholeTextAsTooltip) {
    Window window(true);
    showActive(window);
    auto* label = window.find<QLabel>(QStringLiteral("noticeLabel"));
    window.store().setNotice(QStringLiteral("Starter rules added, disabled. Record each key, then enable."));
    Window::settle();
    EXPECT_EQ(label->text(), QStringLiteral("Starter rules added, disabled. Record each key, then enable."));
    // A notice that fits is shown in full, and a tooltip repeating it would add nothing.
    EXPECT_TRUE(label->toolTip().isEmpty());

    QString longNotice = QStringLiteral("Import failed: ");
    // Sixty entries of about 62 characters make some 3,700 characters, far more than three lines
    // can hold at this width.
    for (int i = 0; i < 60; ++i) {
        longNotice += QStringLiteral("the file profiles.json holds an unreadable value at entry %1; ").arg(i);
    }
    window.store().setNotice(longNotice);
    Window::settle();
    EXPECT_EQ(label->toolTip(), longNotice);
    // The reader gets the whole notice, although the visible text is cut short.
    EXPECT_EQ(label->accessibleName(), longNotice);
    // The label's text contains its own line breaks, so the lines can be counted here and measured
    // one by one below.
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("…")));
    EXPECT_TRUE(longNotice.startsWith(lines[0]));
    for (const QString& line : lines) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
    }
    // Text selection is expected only after the pointer has entered the label, so the test sends
    // that event itself.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(label, &enter);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse) << "once the pointer is over it";
    // Eight pixels are left for margins, less than a line needs. With a line spacing of 18 the
    // limit is 62, while four lines would take 72.
    EXPECT_LE(label->height(), label->fontMetrics().lineSpacing() * 3 + 8) << "no fourth line, cut or not";
}

TEST(EngineCard, SaysWhyItCannotRunAndLeadsToSetup) {
    Window window(false);
    showActive(window);
    window.view().setPage(ContentView::rulesPage);
    auto* reason = window.find<QLabel>(QStringLiteral("engineReason"));
    ASSERT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(), window.engine().status());
    EXPECT_FALSE(reason->text().isEmpty());
    window.find<QPushButton>(QStringLiteral("engineButton"))->click();
    // Pressing the button without the permissions must not start the engine or blank the reason;
    // the card goes on showing the engine's own status.
    EXPECT_EQ(reason->text(), window.engine().status());
    auto* link = window.find<QPushButton>(QStringLiteral("engineSetupLink"));
    ASSERT_TRUE(link->isVisible());
    link->click();
    EXPECT_EQ(window.view().page(), ContentView::setupPage);
    // The link has done its work once Setup is open, so it is no longer visible there.
    EXPECT_FALSE(link->isVisible());

    window.permissions().grantAll(true);
    // The same button that could not start the engine before now does, and the reason disappears
    // once the engine runs.
    window.find<QPushButton>(QStringLiteral("engineButton"))->click();
    ASSERT_TRUE(window.engine().running());
    EXPECT_FALSE(reason->isVisible());
}

// Asking the desktop for its tray blocks, so neither the tray item nor the menu exists before the
// window's first paint; right after it, one of them does.
TEST(PauseEntry, TheTrayIsAskedForOnlyAfterTheFirstPaint) {
    Window window(true);
    Shell shell(window.model(), window.view());
    // Events are processed while the window is still hidden, which gives an early request for the
    // tray the chance to show itself.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell.trayItemPlaced());
    EXPECT_EQ(window.view().applicationMenu(), nullptr);
    showActive(window);
    // The generous time limits allow for a desktop that is slow to answer, since the request
    // blocks.
    QTRY_VERIFY_WITH_TIMEOUT(window.view().painted(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(shell.trayItemPlaced(), 30000);
    // The two values must differ: with a tray there is no menu in the window, without one there
    // is. Both or neither would fail.
    EXPECT_NE(shell.trayShown(), window.view().applicationMenu() != nullptr);
}

TEST(PauseEntry, WithoutATrayTheWindowCarriesTheApplicationMenu) {
    Window window(true);
    showActive(window);
    Shell shell(window.model(), window.view());
    QTRY_VERIFY_WITH_TIMEOUT(shell.trayItemPlaced(), 30000);
    // Whether there is a tray depends on the display the test runs on, so this case can only be
    // tried where none is found.
    if (shell.trayShown()) {
        GTEST_SKIP() << "this display has a tray";
    }
    QMenuBar* bar = window.view().applicationMenu();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QStringList texts;
    for (QAction* action : bar->actions().front()->menu()->actions()) {
        // Separators are written as a dash, so the comparison covers where they stand as well as
        // the entries.
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Pause / resume remapping"), QStringLiteral("—"),
                                  QStringLiteral("Quit Corvantis")}));
    // The first entry is the pause entry, as the list just compared has shown. Triggering it must
    // reach the store, not only the menu.
    bar->actions().front()->menu()->actions().front()->trigger();
    EXPECT_TRUE(window.store().paused());
}

TEST(RulesList, ANewRuleIsScrolledIntoView) {
    Window window(true);
    showActive(window);
    std::vector<Rule> many;
    for (int i = 0; i < 14; ++i) {
        // Each rule gets its own key code, 0 to 13, so none of them conflict, and together they
        // are meant to fill more than the visible list.
        many.push_back(makeRule("Rule " + std::to_string(i), Trigger(Trigger::Kind::key, i, 0), false));
    }
    window.setRules(many);
    window.view().setPage(ContentView::rulesPage);
    Window::settle();
    window.find<QPushButton>(QStringLiteral("addRuleButton"))->click();
    Window::settle();
    Window::settle();
    auto* list = window.find<QScrollArea>(QStringLiteral("ruleList"));
    RuleRow* added = nullptr;
    for (RuleRow* row : window.view().findChildren<RuleRow*>()) {
        // Adding a rule also selects it, so the new row can be recognised without knowing its
        // name.
        if (row->isSelected()) {
            added = row;
        }
    }
    ASSERT_NE(added, nullptr);
    // The row's rectangle is translated into the coordinates of the visible area. contains() then
    // asks for the whole row, so one that is cut off at the edge fails.
    const QRect shown(added->mapTo(list->viewport(), QPoint(0, 0)), added->size());
    EXPECT_TRUE(list->viewport()->rect().contains(shown));
}

// The switch, the key and the current action's tile (first row of its grid) are on screen together at
// 1000×700; with the engine running (no banner) the current action's line under the grid is too.
TEST(EditorRoom, SwitchKeyTileAndCurrentActionShowTogetherAtTheMinimumSize) {
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "engine running" : "banner shown");
        Window window(granted);
        showActive(window);
        openRule(window);
        RuleEditor* editor = window.editor();
        ASSERT_NE(editor, nullptr);
        std::vector<const char*> parts{"enabledSwitch", "triggerTile", "actionTile_volumeUp"};
        // With the banner taking up room, the line under the grid is not required to fit, so it is
        // checked only when the engine can run.
        if (granted) {
            parts.push_back("currentAction");
        }
        for (const char* name : parts) {
            auto* part = editor->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(part, nullptr);
            // The title row stays above the scrolling part; everything else must be inside its view.
            const QRect area =
                editor->viewport()->isAncestorOf(part) ? editor->viewport()->geometry() : editor->rect();
            // Measured in the editor's coordinates, the same ones that the viewport's geometry
            // uses, so the two rectangles can be compared directly. A part that is only partly
            // inside does not pass.
            const QRect at(part->mapTo(editor, QPoint(0, 0)), part->size());
            EXPECT_TRUE(area.contains(at)) << name << " at " << at.y() << "+" << at.height() << " of "
                                           << area.y() << "+" << area.height();
        }
    }
}

}  // namespace
}  // namespace corvantis
