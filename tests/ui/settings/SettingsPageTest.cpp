/*
 * Drives the settings page through its real widgets and checks both directions of the link with
 * the store: a change made in a widget must land in the stored configuration, and a change made in
 * the store must show in the widgets without being written back. Widgets are found by object name,
 * so those names are part of what the tests rely on. Input sources, the DDC tool, login items,
 * file panels and the file manager are fixture objects whose answers a test sets before the step
 * that uses them. Work done on a worker is awaited with the event loop running, since its results
 * reach the page that way.
 */
#include "settings/SettingsPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <iterator>
#include <mutex>

#include "DisplayController.h"
#include "PagesFixture.h"
#include "Store.h"
#include "settings/MonitorPicker.h"
#include "settings/SourcePicker.h"
#include "theme/Theme.h"
#include "widgets/ShownName.h"
#include "widgets/ToggleSwitch.h"

namespace corvantis {
namespace {

// Texts come in menu order, so a comparison with a list also checks the order and catches stray
// placeholder entries.
QStringList entries(QComboBox* menu) {
    QStringList texts;
    for (int i = 0; i < menu->count(); ++i) {
        texts.append(menu->itemText(i));
    }
    return texts;
}

// Reads the bytes as they are on disk. A file that cannot be opened gives an empty string, so a
// search in it simply fails and the test reports it.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The DDC tool of two monitors: a Dell that answers and an LG whose brightness cannot be read.
ToolResult ddcAnswer(const std::string&, const std::vector<std::string>& arguments) {
    // A run that started and ended with code 0. Both monitors answer this way, so the LG's trouble
    // shows only in its output, not in a failed exit.
    auto exited = [](std::string output) {
        ToolResult result;
        result.launched = true;
        result.exitCode = 0;
        result.output = std::move(output);
        return result;
    };
    // The id in parentheses is what later commands carry as their second argument, and what the
    // settings store as displayID.
    if (arguments == std::vector<std::string>{"display", "list"}) {
        return exited("[1] Dell U2720Q (DELL-1)\n[2] LG HDR 4K (LG-2)\n");
    }
    // The size is tested before the index, as a command may have fewer arguments. Anything not
    // addressed to DELL-1 is answered as the LG.
    const bool dell = arguments.size() > 1 && arguments[1] == "DELL-1";
    // The Dell's 40 becomes the first number of the "40/100" on the page; "n/a" is no number,
    // which makes the LG's brightness unreadable.
    if (arguments.size() > 2 && arguments[2] == "get") {
        return exited(dell ? "40" : "n/a");
    }
    // Every remaining command ends here. For the Dell the 100 supplies the second number of
    // "40/100".
    return exited(dell ? "100" : "0");
}

// Adds the steps several tests share to the pages fixture, which supplies the store, the window
// and the service objects.
class SettingsPageTest : public pagestest::PagesFixture {
  protected:
    // The object name belongs to the picker around the menu, so the combo box is looked up as its
    // child. The picker must exist, because the result of the first lookup is used unchecked.
    QComboBox* menuOf(const char* picker) {
        return find<QWidget>(QString::fromLatin1(picker))->findChild<QComboBox*>();
    }
    // Needs an open page, since it clicks the page's own button. The helper path and the answers
    // have to be in place before the click starts the scan. A failed ASSERT leaves this helper
    // only; the calling test goes on.
    void scanWithFakeTool() {
        model->displays().setHelperPath(fakeDdcTool());
        tools->setAnswer(ddcAnswer);
        find<QPushButton>(QStringLiteral("scanButton"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->displays().busy(); }, 5000));
    }
    // Appends the profile without selecting it. The returned value is a copy that shares its id
    // with the stored one: use the id to find the profile, and write changes back through modify.
    Profile addProfile(const std::string& name) {
        Profile profile(name);
        store().modify([&](Configuration& config) { config.profiles.push_back(profile); });
        return profile;
    }
};

// The slider counts tenths of a percent: position 15 is stored as 1.5 and shown as "1.5%".
TEST_F(SettingsPageTest, EveryVolumeValueTheSliderTakesIsSavedAndShown) {
    open();
    auto* slider = find<QSlider>(QStringLiteral("volumeSlider"));
    auto* value = find<QLabel>(QStringLiteral("volumeValue"));
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(value->text(), "1.0%");

    // The spy starts after the page is open, so it counts the slider's moves alone. The slider
    // stands at 10 for the initial 1.0%, so starting at 11 makes each of the five positions a real
    // change; setting a slider to the value it has signals nothing.
    QSignalSpy saves(&store(), &Store::configChanged);
    for (const int position : {11, 12, 13, 14, 15}) {
        slider->setValue(position);
    }
    // One change per position: moves in quick succession are not merged into one.
    EXPECT_EQ(saves.size(), 5);
    EXPECT_DOUBLE_EQ(store().config().settings.volumeStep, 1.5);
    EXPECT_EQ(value->text(), "1.5%");
    store().flush();  // the write happens on the store's worker
    EXPECT_NE(fileText(store().url()).find("\"volumeStep\": 1.5"), std::string::npos)
        << fileText(store().url());
}

// The slider is held to its range while the label follows the stored value: 20.0 would be position
// 200, so the slider stays at 100 and the label still says "20.0%".
TEST_F(SettingsPageTest, TheValueFieldShowsTheStoredStepEvenBeyondTheSlidersReach) {
    // The 2.25 case shows that the label is not computed from the slider: position 23 would read
    // "2.3%", but "2.2%" is expected. At the low end 0.05 is half a position and goes to 1, the
    // minimum.
    const struct {
        double stored;
        const char* shown;
        int slider;
    } cases[] = {
        {15.0, "15.0%", 100}, {20.0, "20.0%", 100}, {0.1, "0.1%", 1}, {2.25, "2.2%", 23}, {0.05, "0.1%", 1}};
    open();
    auto* slider = find<QSlider>(QStringLiteral("volumeSlider"));
    // The page stays open through all cases, so each value has to arrive by the store's change and
    // not by building the page anew.
    for (const auto& c : cases) {
        store().modify([&](Configuration& config) { config.settings.volumeStep = c.stored; });
        EXPECT_EQ(find<QLabel>(QStringLiteral("volumeValue"))->text(), c.shown);
        EXPECT_EQ(slider->value(), c.slider);
        // If moving the slider from code were saved like a user's move, 20.0 would come back as
        // 10.0 and 2.25 as 2.3.
        EXPECT_DOUBLE_EQ(store().config().settings.volumeStep, c.stored) << "showing must not write";
    }
}

// Values outside 1 to 50 are brought to the nearest end and saved, not refused.
TEST_F(SettingsPageTest, BrightnessStepperStopsAtOneAndFifty) {
    open();
    auto* stepper = find<QSpinBox>(QStringLiteral("brightnessStepper"));
    auto* label = find<QLabel>(QStringLiteral("brightnessLabel"));
    EXPECT_EQ(label->text(), "Brightness step: 5% of monitor range");
    stepper->setValue(80);
    EXPECT_EQ(store().config().settings.brightnessStep, 50);
    // A step up at the maximum must stay there; a wrapping spin box would jump to 1.
    stepper->stepUp();
    EXPECT_EQ(store().config().settings.brightnessStep, 50);
    stepper->setValue(0);
    EXPECT_EQ(store().config().settings.brightnessStep, 1);
    EXPECT_EQ(label->text(), "Brightness step: 1% of monitor range");
}

// The stored id must be in place before the page opens, and it stays stored until the user picks
// something else.
TEST_F(SettingsPageTest, AStoredSourceThatIsNotInstalledShowsAsMissingUntilAnotherIsPicked) {
    sources->available = {{"com.apple.keylayout.ABC", "ABC"}, {"fcitx5:hangul", "Hangul"}};
    store().modify([](Configuration& config) { config.settings.koreanSource = "com.example.gone"; });
    open();
    EXPECT_EQ(sources->listings, 0) << "a page not shown asks no service";
    window->show();
    window->setPage(ContentView::settingsPage);
    QComboBox* korean = menuOf("koreanSourcePicker");
    QComboBox* english = menuOf("englishSourcePicker");
    // The pickers are disabled until the list has arrived, so being enabled is the sign that the
    // entries can be compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return korean->isEnabled(); }, 10000));
    // The missing source comes after the installed ones and is named by its raw id. The English
    // menu has no such entry, because its default is among the available sources.
    EXPECT_EQ(entries(korean), (QStringList{"ABC", "Hangul", "Missing: com.example.gone"}));
    EXPECT_EQ(korean->currentText(), "Missing: com.example.gone");
    EXPECT_EQ(entries(english), (QStringList{"ABC", "Hangul"}));
    EXPECT_EQ(english->currentText(), "ABC");
    EXPECT_EQ(store().config().settings.koreanSource, "com.example.gone");

    // Changing the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it. The index is set first so that menu and signal agree.
    korean->setCurrentIndex(1);
    emit korean->activated(1);
    EXPECT_EQ(store().config().settings.koreanSource, "fcitx5:hangul");
    // Once an installed source is stored, nothing refers to the missing one and its entry goes.
    EXPECT_EQ(entries(korean), (QStringList{"ABC", "Hangul"}));
    EXPECT_EQ(korean->currentText(), "Hangul");
}

// With no input method at all, the defaults are named for what they stand for on Linux, and the page
// says that nothing answered.
TEST_F(SettingsPageTest, WithoutAnyInputMethodThePickersNameTheDefaultsAndThePageSaysWhy) {
    sources->available = {};
    open();
    window->show();
    window->setPage(ContentView::settingsPage);
    QComboBox* korean = menuOf("koreanSourcePicker");
    // An empty list is an answer too: the pickers become enabled although there is nothing to
    // choose.
    ASSERT_TRUE(QTest::qWaitFor([&] { return korean->isEnabled(); }, 10000));
    // The defaults get a readable name here, unlike other missing sources, which show their id.
    EXPECT_EQ(korean->currentText(), "Missing: Korean (Hangul) input method, the default");
    EXPECT_EQ(menuOf("englishSourcePicker")->currentText(), "Missing: English (US) layout, the default");
    EXPECT_TRUE(find<QLabel>(QStringLiteral("noSourcesLine"))->isVisible());
    EXPECT_EQ(store().config().settings, Settings()) << "only shown, never rewritten";
}

// The services are asked on a worker: the page is drawn and usable while they take their time.
TEST_F(SettingsPageTest, ASlowInputMethodServiceLeavesThePageUsableAndFillsThePickersWhenItAnswers) {
    sources->available = {{"com.apple.keylayout.ABC", "ABC"}, {"fcitx5:hangul", "Hangul"}};
    // Taken before the page is shown, so the first listing cannot finish until the test lets it. A
    // unique_lock can be released and taken again below, and it frees the worker if an ASSERT ends
    // the test early.
    std::unique_lock<std::mutex> slow(sources->listingGate);
    open();
    window->show();
    window->setPage(ContentView::settingsPage);
    QComboBox* english = menuOf("englishSourcePicker");
    auto* loading = find<QLabel>(QStringLiteral("sourcesLoading"));
    EXPECT_EQ(entries(english), QStringList{"Loading…"});
    // The placeholder carries the stored id as its data, so reading the menu's current choice
    // while the list is pending still gives the setting.
    EXPECT_EQ(english->currentData().toString().toStdString(), store().config().settings.englishSource);
    EXPECT_FALSE(english->isEnabled());
    EXPECT_TRUE(loading->isVisible());
    // Another visit while the list is on its way asks nothing more.
    window->setPage(ContentView::rulesPage);
    window->setPage(ContentView::settingsPage);

    // The worker can now finish, but the page changes only when the event loop delivers the list,
    // which the wait below allows.
    slow.unlock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return english->isEnabled(); }, 10000));
    EXPECT_EQ(entries(english), (QStringList{"ABC", "Hangul"}));
    EXPECT_EQ(english->currentText(), "ABC");
    EXPECT_FALSE(loading->isVisible());
    // Two visits were made before the answer came, and they shared one listing.
    EXPECT_EQ(sources->listings, 1);

    // A later visit keeps the last list usable while it asks again.
    slow.lock();
    // Added while the gate is held and before the page is shown again, so the second listing finds
    // three sources.
    sources->available.push_back({"ibus:anthy", "Anthy"});
    window->setPage(ContentView::rulesPage);
    window->setPage(ContentView::settingsPage);
    EXPECT_EQ(entries(english), (QStringList{"ABC", "Hangul"}));
    EXPECT_TRUE(english->isEnabled());
    EXPECT_TRUE(loading->isVisible());
    slow.unlock();
    // Waits for the third entry, because the menu stays enabled during a second listing and
    // waiting for that would return at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return english->count() == 3; }, 10000));
    EXPECT_EQ(sources->listings, 2);
}

TEST_F(SettingsPageTest, APreviouslySelectedMonitorStaysSelectedUntilAScanFindsIt) {
    // Stored before any scan, so the page knows an id but no name for it and has to use a general
    // phrase.
    store().modify([](Configuration& config) { config.settings.displayID = "DELL-1"; });
    open();
    QComboBox* target = menuOf("monitorPicker");
    EXPECT_EQ(entries(target), (QStringList{"Choose a monitor", "Previously selected · scan to reconnect"}));
    EXPECT_EQ(target->currentText(), "Previously selected · scan to reconnect");

    scanWithFakeTool();

    // The scan's DELL-1 matches the stored id, so the named entry takes the place of the
    // "Previously selected" one and becomes current.
    EXPECT_EQ(entries(target),
              (QStringList{"Choose a monitor", "Dell U2720Q · DDC readable", "LG HDR 4K · unavailable"}));
    EXPECT_EQ(target->currentText(), "Dell U2720Q · DDC readable");
    EXPECT_EQ(find<QLabel>(QStringLiteral("scanReport"))->text(), model->displays().report());
    // One detail label per monitor, in the order of the tool's list: the Dell first, then the LG.
    const auto details = find<QWidget>(QStringLiteral("displayDetails"))
                             ->findChildren<QLabel*>(QStringLiteral("displayDetail"));
    ASSERT_EQ(details.size(), 2);
    EXPECT_TRUE(details[0]->text().startsWith("DDC read verified · 40/100"));
    EXPECT_EQ(details[0]->palette().color(QPalette::WindowText), Theme::secondaryText());
    EXPECT_EQ(details[1]->text(), "Brightness read unsupported");
    EXPECT_EQ(details[1]->palette().color(QPalette::WindowText), Theme::orange());

    // The first entry stands for no monitor and is stored as an empty id.
    target->setCurrentIndex(0);
    emit target->activated(0);
    EXPECT_EQ(store().config().settings.displayID, "");
}

TEST_F(SettingsPageTest, TheScanButtonReadsProbingAndIsDisabledWhileBusy) {
    open();
    auto* scan = find<QPushButton>(QStringLiteral("scanButton"));
    EXPECT_EQ(scan->text(), "Scan monitors");
    model->displays().setHelperPath(fakeDdcTool());
    tools->setAnswer(ddcAnswer);
    scan->click();
    // Checked before the event loop runs again, so the click itself must put the page into its
    // busy state.
    EXPECT_EQ(scan->text(), "Probing…");
    EXPECT_FALSE(scan->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("scanReport"))->text(), "Probing external displays…");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->displays().busy(); }, 5000));
    EXPECT_EQ(scan->text(), "Scan monitors");
    EXPECT_TRUE(scan->isEnabled());
}

// The selection falls to the first profile left: deleting B selects the first one, and deleting
// the first selects B.
TEST_F(SettingsPageTest, DeletingAProfileSelectsTheFirstRemainingOne) {
    const struct {
        // Both numbers index the three ids as they were before the deletion, so 1 still means B
        // after the first profile is gone.
        int selected;
        int expectedSelection;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& c : cases) {
        // The cases share one store, so each starts from a fresh configuration with its single
        // profile, and the ids are collected again.
        store().setConfig(Configuration());
        const Profile a = store().config().profiles.front();
        const Profile b = addProfile("B");
        const Profile c3 = addProfile("C");
        const std::vector<Uuid> ids{a.id, b.id, c3.id};
        store().modify([&](Configuration& config) { config.selectedProfile = ids[c.selected]; });
        ContentView& view = open();
        // An arbitrary id will do: it only has to be set, so that finding none afterwards shows
        // that the deletion cleared it.
        view.setSelected(Uuid::random());

        // The click only raises the question; the profile goes when the question is answered with
        // yes.
        find<QPushButton>(QStringLiteral("deleteProfileButton"))->click();
        ASSERT_TRUE(answerDeletion(true));

        EXPECT_EQ(store().config().selectedProfile, ids[c.expectedSelection]);
        ASSERT_EQ(store().config().profiles.size(), 2u);
        for (const Profile& p : store().config().profiles) {
            EXPECT_NE(p.id, ids[c.selected]);
        }
        EXPECT_EQ(view.selected(), std::nullopt);
    }
}

// A double-click, or Return on the focused button, must not take a profile (or two) with its rules.
TEST_F(SettingsPageTest, DeletingAProfileAsksFirstAndADoubleClickDeletesNothing) {
    // The rules are added to the returned copy, which then replaces the stored profile at index 1,
    // behind the initial one.
    Profile b = addProfile("Work");
    b.rules = {Rule(), Rule()};
    store().modify([&](Configuration& config) {
        config.profiles[1] = b;
        config.selectedProfile = b.id;
    });
    // With a third profile, two would remain deletable one after the other, so a second deletion
    // by the double-click would have something to take.
    addProfile("Games");
    ContentView& view = open();
    view.resize(1000, 700);
    view.show();
    view.setPage(ContentView::settingsPage);
    QApplication::setActiveWindow(&view);
    auto* button = find<QPushButton>(QStringLiteral("deleteProfileButton"));
    // A full copy, so that the comparisons below notice a change anywhere in the configuration,
    // not just in the number of profiles.
    const Configuration before = store().config();

    find<QScrollArea>(QStringLiteral("settingsPageScroll"))->ensureWidgetVisible(button);
    Window::settle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A double-click as the desktop delivers it: a click, then a second press that is a double-click.
    QTest::mouseClick(button, Qt::LeftButton);
    // The first click has already raised the question; this press must neither answer it nor raise
    // another.
    QTest::mouseDClick(button, Qt::LeftButton);
    Window::settle();
    QWidget* question = deletionQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("deletionQuestion")).size(), 1);
    EXPECT_EQ(store().config(), before);
    auto* box = qobject_cast<QMessageBox*>(question);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Delete profile?"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("“Work” and its 2 rules will be deleted. This cannot be undone."));

    // Return answers with the default, which keeps everything.
    QTest::keyClick(question, Qt::Key_Return);
    Window::settle();
    EXPECT_EQ(deletionQuestion(), nullptr);
    EXPECT_EQ(store().config(), before);

    // Declining leaves the button working: a new click asks again, and now yes takes "Work",
    // moving "Games" from index 2 to 1.
    button->click();
    ASSERT_TRUE(answerDeletion(true));
    ASSERT_EQ(store().config().profiles.size(), 2u);
    EXPECT_EQ(store().config().profiles[1].name, "Games");
    EXPECT_EQ(store().config().selectedProfile, before.profiles[0].id);
}

TEST_F(SettingsPageTest, DeleteIsDisabledWithOneProfile) {
    open();
    auto* button = find<QPushButton>(QStringLiteral("deleteProfileButton"));
    EXPECT_FALSE(button->isEnabled());
    // The page is already open, so the button has to follow the store's change by itself.
    addProfile("Second");
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(SettingsPageTest, EveryKeystrokeOfTheProfileNameIsSavedAndAnEmptyNameIsKept) {
    open();
    auto* field = find<QLineEdit>(QStringLiteral("profileNameField"));
    EXPECT_EQ(field->text(), "Everyday");
    EXPECT_EQ(field->placeholderText(), "Profile name");

    QSignalSpy saves(&store(), &Store::configChanged);
    field->setFocus();
    // Puts the cursor at the end without selecting, so that typing adds to the name instead of
    // replacing it.
    field->end(false);
    QTest::keyClicks(field, " 2");
    // Two keys, two saves. The cursor ends at 10: eight characters of "Everyday" and the two
    // typed.
    EXPECT_EQ(saves.size(), 2);
    EXPECT_EQ(store().profile().name, "Everyday 2");
    EXPECT_EQ(field->cursorPosition(), 10);

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // An empty name is stored as it is; neither the old name nor the placeholder text is put in
    // its place.
    EXPECT_EQ(store().profile().name, "");
    EXPECT_EQ(find<QComboBox>(QStringLiteral("profilePicker"))->itemText(0), "");

    // A name changed elsewhere, here by choosing another profile, shows in the field.
    const Profile other = addProfile("Gaming");
    store().modify([&](Configuration& config) { config.selectedProfile = other.id; });
    EXPECT_EQ(field->text(), "Gaming");
}

TEST_F(SettingsPageTest, LaunchAtLoginShowsWaitingApprovalAndFailures) {
    // Set before the click, as it is the status that registering will lead to. The switch then
    // shows on, although approval is still awaited.
    loginItems->afterRegister = LoginItemStatus::requiresApproval;
    open();
    auto* toggle = find<ToggleSwitch>(QStringLiteral("loginSwitch"));
    auto* state = find<QLabel>(QStringLiteral("loginState"));
    auto* error = find<QLabel>(QStringLiteral("loginError"));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(state->text(), "Off · open Corvantis manually after logging in.");
    EXPECT_TRUE(error->isHidden());

    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(state->text(), "Waiting for your approval in your desktop's autostart settings.");

    // Set after the first click, so only the attempt to turn the switch off fails. That click
    // flips the switch by itself, so the page has to turn it back on to match the registration.
    loginItems->failure = "The autostart folder is read-only.";
    toggle->click();
    EXPECT_TRUE(toggle->isChecked()) << "the registration did not change";
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), "The autostart folder is read-only.");

    find<QPushButton>(QStringLiteral("openLoginItemsButton"))->click();
    EXPECT_EQ(loginItems->settingsOpened, 1);
}

TEST_F(SettingsPageTest, FileButtonsReachTheStoreAndTheFileManager) {
    open();
    find<QPushButton>(QStringLiteral("exportButton"))->click();
    // No panel answers are queued in this test; it checks just that the panels were asked, and
    // with which file name.
    EXPECT_EQ(panels->proposedNames, std::vector<std::string>{"Corvantis-profiles.json"});
    find<QPushButton>(QStringLiteral("importButton"))->click();
    EXPECT_EQ(panels->openPanelsShown, 1);
    find<QPushButton>(QStringLiteral("revealButton"))->click();
    EXPECT_EQ(workspace->revealed, std::vector<std::filesystem::path>{store().url()});
}

// Without a file manager the buttons must not look dead: the page says where the file is, and what
// could not be opened.
TEST_F(SettingsPageTest, WithoutAFileManagerThePageStillSaysWhereTheFilesAre) {
    open();
    const QString path = QString::fromStdString(store().url().string());
    EXPECT_EQ(find<QLabel>(QStringLiteral("settingsFilePath"))->text(), "Settings file: " + path);

    workspace->revealAnswer = Workspace::Revealed::nothing;
    find<QPushButton>(QStringLiteral("revealButton"))->click();
    EXPECT_EQ(store().notice(), "No file manager could be asked to show it. The file is " + path + ".");
    EXPECT_EQ(store().noticeKind(), Notice::Kind::failure);
    // Only the presence of the path is checked here, since the point is that the user can still
    // find the file.
    workspace->revealAnswer = Workspace::Revealed::folderOpened;
    find<QPushButton>(QStringLiteral("revealButton"))->click();
    EXPECT_TRUE(store().notice().contains(path)) << store().notice().toStdString();

    loginItems->canOpenSettings = false;
    find<QPushButton>(QStringLiteral("openLoginItemsButton"))->click();
    auto* error = find<QLabel>(QStringLiteral("loginError"));
    EXPECT_EQ(error->text(), "No file manager could be asked to open the autostart folder.");
    EXPECT_FALSE(error->isHidden());
}

// A name as long as the field takes, in Hangul (three bytes a syllable), survives its own export.
TEST_F(SettingsPageTest, AProfileExportedWithTheLongestHangulNameImportsAgain) {
    open();
    auto* field = find<QLineEdit>(QStringLiteral("profileNameField"));
    field->setFocus();
    field->selectAll();
    QString typed;
    // Longer than the field allows: of 300 syllables the first 256 stay and 44 are dropped.
    for (int i = 0; i < 300; ++i) {
        // Precomposed Hangul syllables follow one another from U+AC00, so each is a different
        // single QChar.
        typed += QChar(0xAC00 + i);
    }
    // As the Hangul input method hands its syllables over.
    for (const QChar syllable : typed) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(syllable));
        QApplication::sendEvent(field, &commit);
    }
    const QString kept = typed.left(shownNameLimit);
    ASSERT_EQ(field->text(), kept) << "the field takes 256 characters";
    Rule rule;
    // The rule gets the same long name, so the import is tested on rule names as well as profile
    // names.
    rule.name = kept.toStdString();
    store().modify([&](Configuration& config) { config.profiles[0].rules.push_back(rule); });
    // The limit counts characters, not bytes: 256 syllables take 768 bytes in UTF-8.
    ASSERT_EQ(store().profile().name.size(), 3u * shownNameLimit);

    const auto file = store().url().parent_path() / "exported.json";
    // The answer has to be waiting before the click opens the panel. The same file is then given
    // to the import.
    panels->saveAnswers.push_back(file);
    find<QPushButton>(QStringLiteral("exportButton"))->click();
    panels->openAnswers.push_back(file);
    find<QPushButton>(QStringLiteral("importButton"))->click();
    EXPECT_EQ(store().notice(), "Profiles imported with rules disabled. Review before enabling.");
    ASSERT_EQ(store().config().profiles.size(), 2u);
    // The imported profile is added beside the original. Its suffix brings the name to 267
    // characters, past the field's limit, and it must not be cut; the rule's name gets no suffix.
    EXPECT_EQ(store().config().profiles[1].name, kept.toStdString() + " (imported)");
    EXPECT_EQ(store().config().profiles[1].rules.at(0).name, kept.toStdString());
}

}  // namespace
}  // namespace corvantis
