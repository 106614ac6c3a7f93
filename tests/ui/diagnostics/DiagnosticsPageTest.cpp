/*
 * Drives the Diagnostics page through its widgets and checks it against the engine behind it. Key
 * events go straight into the engine with receive() or log(), so most steps need no running tap;
 * where the tap itself matters, a test grants the fake permissions and starts the model. The
 * page's switch, its event list and its state labels are then compared with the engine's own flag,
 * lines and status, in both directions.
 */
#include "diagnostics/DiagnosticsPage.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include "EventEngine.h"
#include "FakeInputDeviceInventory.h"
#include "KeyboardEvent.h"
#include "PagesFixture.h"
#include "diagnostics/EventListModel.h"
#include "diagnostics/EventListView.h"
#include "theme/Theme.h"
#include "widgets/ToggleSwitch.h"

namespace corvantis {
namespace {

using State = InputDeviceStatus::State;

// A laptop's nodes: its keyboard, its hot-key node with the lid switch, a mouse, one node unreadable.
const std::vector<InputDeviceStatus> laptopDevices{
    {"AT Translated Set 2 keyboard", "/dev/input/event3", State::remapped, ""},
    {"ThinkPad Extra Buttons", "/dev/input/event12", State::remapped,
     "everything but its keys passes through unchanged"},
    {"Logitech USB Receiver Mouse", "/dev/input/event5", State::untouched, "no keys to remap"},
    {"", "/dev/input/event9", State::unreadable, "no permission to read it"},
};

// Leaves the flags at their default, so the keycode is what tells one event from another in the
// logged lines.
KeyboardEvent keyDown(std::int64_t keycode) {
    KeyboardEvent event;
    event.type = KeyboardEvent::keyDown;
    event.keycode = keycode;
    return event;
}

// The page is opened in the constructor, so each test starts with its widgets already built and
// can look them up by name.
class DiagnosticsPageTest : public pagestest::PagesFixture {
  protected:
    DiagnosticsPageTest() { open(); }

    EventEngine& engine() { return model->engine(); }
    ToggleSwitch* monitorSwitch() { return find<ToggleSwitch>(QStringLiteral("monitorSwitch")); }
    EventListView* list() { return find<EventListView>(QStringLiteral("eventList")); }
    QLabel* emptyText() { return find<QLabel>(QStringLiteral("emptyEventsText")); }
    // The label and the list share a stack, and which page is current decides what the user sees.
    // The cast is unchecked: the label has to stay a direct page of that QStackedWidget.
    bool showsEmptyText() {
        return static_cast<QStackedWidget*>(emptyText()->parentWidget())->currentWidget() == emptyText();
    }
    // Reads the list's line model, not the engine, so comparing it with engine().events() proves
    // that the two agree.
    QStringList shownLines() { return list()->lines()->lines(); }
    FakeInputDeviceInventory& inventory() {
        return static_cast<FakeInputDeviceInventory&>(*model->platform().inputDevices);
    }
    // Goes through the item model's display data, which is what the view paints; row 0 is the
    // newest line.
    QString row(int index) { return list()->model()->index(index, 0).data().toString(); }
};

TEST_F(DiagnosticsPageTest, TheSwitchIsTheEnginesMonitorFlagBothWays) {
    EXPECT_FALSE(monitorSwitch()->isChecked());
    monitorSwitch()->click();
    EXPECT_TRUE(engine().monitoring());
    // Changed behind the page's back: the switch has to follow the engine's signal and not just
    // its own clicks.
    engine().setMonitoring(false);
    EXPECT_FALSE(monitorSwitch()->isChecked());
}

// With the window out of sight the monitor would only keep what is typed anywhere.
TEST_F(DiagnosticsPageTest, TheMonitorStopsWhenTheWindowHidesAndForgetsWhenItCloses) {
    window->setPage(ContentView::diagnosticsPage);
    window->show();
    engine().setMonitoring(true);
    engine().receive(keyDown(0));
    // The later counts build on this one line, so the test stops here if switching the monitor on
    // logged something itself.
    ASSERT_EQ(engine().events().size(), 1);

    window->hide();
    EXPECT_FALSE(engine().monitoring());
    EXPECT_FALSE(monitorSwitch()->isChecked());
    // Received while the monitor is off, so it adds nothing and the count stays at 1; the first
    // line is kept because hiding stops the monitor without clearing it.
    engine().receive(keyDown(1));
    EXPECT_EQ(engine().events().size(), 1) << "hidden is not forgotten";

    window->show();
    engine().setMonitoring(true);
    // Closing goes further than hiding: it stops the monitor and drops the lines. The window is
    // shown once more afterwards to prove that the list was emptied along with the engine.
    window->close();
    EXPECT_FALSE(engine().monitoring());
    EXPECT_TRUE(engine().events().isEmpty());
    window->show();
    EXPECT_TRUE(shownLines().isEmpty());
}

// An empty list means "this key cannot be remapped" only while a tap runs; without one it says why not.
TEST_F(DiagnosticsPageTest, WithoutATapTheEmptyListSaysNoKeyCanReachItAndWhy) {
    // No permission has been granted yet, so start() leaves the engine stopped, which is the state
    // this text is about.
    model->start();
    ASSERT_FALSE(engine().running());
    monitorSwitch()->click();
    EXPECT_TRUE(showsEmptyText());
    EXPECT_EQ(emptyText()->text(),
              "No key reaches the monitor while the keyboard tap is stopped, so an empty list says nothing "
              "about your keys.\nWhy it is stopped: Grant Accessibility and Input Monitoring, then press "
              "\"권한 다시 확인 · 매핑 시작\".");
    permissions->grantAll(true);
    // The second start finds the permissions granted and the tap runs; the still empty list must
    // then swap the reason for the general hint without being reopened.
    model->start();
    ASSERT_TRUE(engine().running());
    EXPECT_EQ(emptyText()->text(), DiagnosticsPage::emptyText);
}

TEST_F(DiagnosticsPageTest, LinesArriveNewestFirstStayWhenMonitoringStopsAndClearEmptiesThem) {
    permissions->grantAll(true);
    model->start();
    EXPECT_TRUE(showsEmptyText());
    EXPECT_EQ(emptyText()->text(),
              "Enable monitoring, then press a key or an Fn combination.\nNo event means no remappable Linux "
              "keystroke at this tap.");
    // The tap runs but the monitor is still off, so this key must leave no line.
    engine().receive(keyDown(0));
    EXPECT_TRUE(shownLines().isEmpty()) << "nothing is logged while monitoring is off";

    monitorSwitch()->click();
    engine().receive(keyDown(0));
    EXPECT_FALSE(showsEmptyText());
    engine().receive(keyDown(96));
    ASSERT_EQ(shownLines(), engine().events());
    // A lower bound, not an exact count: the checks below need just the newest line at row 0 and
    // the oldest at the last row.
    ASSERT_GE(shownLines().size(), 2);
    EXPECT_TRUE(row(0).contains("code=96")) << row(0).toStdString();
    EXPECT_TRUE(row(shownLines().size() - 1).contains("code=0")) << row(1).toStdString();

    // Switching off keeps the lines on screen, so the user can still read and copy them; the clear
    // button is what removes them.
    monitorSwitch()->click();
    EXPECT_FALSE(engine().monitoring());
    EXPECT_EQ(shownLines(), engine().events());
    EXPECT_FALSE(showsEmptyText());

    find<QPushButton>(QStringLiteral("clearEventsButton"))->click();
    EXPECT_TRUE(engine().events().isEmpty());
    EXPECT_TRUE(shownLines().isEmpty());
    EXPECT_TRUE(showsEmptyText());
    EXPECT_FALSE(monitorSwitch()->isChecked());
}

TEST_F(DiagnosticsPageTest, AFullListTakesANewLineAsOneRowInAndOneOutAndKeepsTheSelection) {
    QStringList lines;
    for (int i = 0; i < EventEngine::maxEvents; ++i) {
        // Prepended because the engine keeps the newest line first: the last one made, numbered
        // maxEvents - 1, ends up at row 0.
        lines.prepend(QStringLiteral("line %1").arg(i));
    }
    engine().setEvents(lines);
    // Ten lines are added below, so this selection moves from row 3 to row 13. It has to sit high
    // enough not to be among the ten lines that fall off the end.
    list()->selectionModel()->select(list()->model()->index(3, 0), QItemSelectionModel::Select);
    const QString selected = list()->selectedText();
    // The spies are created after the list is filled, so the filling itself is not counted.
    QSignalSpy resets(list()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list()->model(), &QAbstractItemModel::rowsRemoved);

    engine().setMonitoring(true);
    for (int i = 0; i < 10; ++i) {
        engine().log(QStringLiteral("repeat %1").arg(i));
    }

    EXPECT_EQ(shownLines(), engine().events());
    EXPECT_EQ(shownLines().size(), EventEngine::maxEvents);
    // A model reset would clear the selection and make the view start over. Ten lines into a full
    // list must instead show as ten insertions and ten removals, leaving the size at maxEvents.
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserted.size(), 10);
    EXPECT_EQ(removed.size(), 10);
    EXPECT_EQ(list()->selectedText(), selected);
    EXPECT_TRUE(row(0).endsWith("repeat 9"));
}

TEST_F(DiagnosticsPageTest, SelectedLinesAreCopiedAsText) {
    engine().setEvents({"10:00:02  ↓ B  code=11 flags=0x0", "10:00:01  ↓ A  code=0 flags=0x0"});
    list()->selectAll();
    list()->copySelection();
    // The copied text keeps the order on screen, newest first, with a line break between lines and
    // none after the last.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "10:00:02  ↓ B  code=11 flags=0x0\n10:00:01  ↓ A  code=0 flags=0x0");
}

TEST_F(DiagnosticsPageTest, StateLineShowsTheTapAndSecureInput) {
    auto* tapState = find<QLabel>(QStringLiteral("tapState"));
    auto* secure = find<QLabel>(QStringLiteral("secureInputState"));
    auto* status = find<QLabel>(QStringLiteral("engineStatusLine"));
    EXPECT_EQ(tapState->text(), "Tap stopped");
    EXPECT_EQ(secure->text(), "Keyboard grab by another program: not known while the tap is stopped");

    permissions->grantAll();
    model->start();
    EXPECT_EQ(secure->text(), "Keyboard grab by another program: none seen");
    // Setting the fake's flag tells nobody; refresh() makes the model read it again, and the label
    // follows.
    permissions->secureInputOn = true;
    model->refresh();
    EXPECT_EQ(tapState->text(), "Tap running");
    EXPECT_EQ(status->text(), engine().status());
    EXPECT_EQ(secure->text(), "Another program grabs the keyboard · events may be blocked");
    EXPECT_TRUE(secure->styleSheet().contains(Theme::css(Theme::orange())))
        << secure->styleSheet().toStdString();
}

// The list opens every node, so it is read when the page is shown, and again when the nodes change.
TEST_F(DiagnosticsPageTest, ListsEachInputDeviceAndWhatTheTapDoesWithIt) {
    inventory().list = laptopDevices;
    window->show();
    window->setPage(ContentView::diagnosticsPage);
    QCoreApplication::processEvents();
    auto* devices = find<QLabel>(QStringLiteral("inputDeviceList"));
    // A row is the last part of the node's path, then the name or "(unknown)" when it is empty,
    // then the state. The detail follows "; " for a remapped node and ": " for the other two
    // states, and is left out when empty, as for event3.
    EXPECT_EQ(devices->text(),
              QStringLiteral("Input devices\n"
                             "event3 · AT Translated Set 2 keyboard — grabbed and remapped\n"
                             "event12 · ThinkPad Extra Buttons — grabbed and remapped; "
                             "everything but its keys passes through unchanged\n"
                             "event5 · Logitech USB Receiver Mouse — passed through untouched: "
                             "no keys to remap\n"
                             "event9 · (unknown) — unreadable: no permission to read it"));
    inventory().list.clear();
    // Emptying the fake's list sends no signal, so the model's own is emitted by hand to make the
    // page read the nodes again.
    emit model->permissionsChanged();
    EXPECT_EQ(devices->text(), QStringLiteral("Input devices\nNo input device found."));
}

}  // namespace
}  // namespace corvantis
