/*
 * Drives the setup page through a fixture with fake permissions, workspace and focus, and checks
 * on its own the advice text that PrivacyHelp builds. The page tests call open(), change a fake,
 * then trigger a refresh or a click and read the widgets back by object name. The PrivacyHelp
 * tests need no window: they pass an anchor, a prefix, a session and a service state to forAnchor
 * and look for fragments in the steps and commands it returns. The cards table ties a permission's
 * card to its pane anchor and its request counter, so one loop treats the three permissions alike.
 */
#include "setup/SetupPage.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "EventEngine.h"
#include "FakeApplicationFocus.h"
#include "PagesFixture.h"
#include "setup/FocusCard.h"
#include "setup/PermissionCard.h"
#include "setup/PrivacyHelp.h"
#include "setup/PrivacyHelpDialog.h"

namespace corvantis {
namespace {

// The keyboard advice tests pass this one session throughout, so their results differ by anchor,
// prefix and service state alone.
DesktopSession x11Session() {
    return DesktopSession({.desktops = {"i3"}, .x11 = true});
}

DesktopSession swaySession() {
    return DesktopSession({.desktops = {"sway"}, .wayland = true});
}

// The member pointer lets a loop read the counter from whichever FakePermissions the fixture
// holds, as in (*permissions).*c.requests.
struct CardCase {
    const char* card;
    const char* anchor;
    int FakePermissions::*requests;
};

// The card strings are object names used for lookup, and the anchors are compared with what the
// fake workspace records, so both must match the page's own strings exactly.
const CardCase cards[] = {
    {"accessibilityCard", "Privacy_Accessibility", &FakePermissions::accessibilityRequests},
    {"inputMonitoringCard", "Privacy_ListenEvent", &FakePermissions::inputMonitoringRequests},
    {"screenRecordingCard", "Privacy_ScreenCapture", &FakePermissions::screenRecordingRequests},
};

class SetupPageTest : public pagestest::PagesFixture {
  protected:
    // The search goes through the card first because the cards' buttons share the object name
    // permissionButton, and a page-wide search for it could not tell them apart.
    QPushButton* button(const char* card) {
        return find<PermissionCard>(QString::fromLatin1(card))
            ->findChild<QPushButton*>(QStringLiteral("permissionButton"));
    }
    SetupPage* page() { return find<SetupPage>(QStringLiteral("setupPage")); }
};

TEST_F(SetupPageTest, CardsShowEachPermissionAndFollowTheModelsRefresh) {
    open();
    for (const CardCase& c : cards) {
        auto* card = find<PermissionCard>(QString::fromLatin1(c.card));
        EXPECT_EQ(card->symbol(), "lock.shield") << c.card;
        // The icon label carries the symbol as a property too; checking both catches a card whose
        // state changed while its drawn icon did not.
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("permissionIcon"))->property("symbol"),
                  "lock.shield");
        EXPECT_EQ(button(c.card)->text(), "Grant access") << c.card;
    }

    // Granted outside the program: nothing on the page asks, the next refresh shows it.
    permissions->inputMonitoringGranted = true;
    model->refresh();
    EXPECT_EQ(find<PermissionCard>(QStringLiteral("inputMonitoringCard"))->symbol(), "checkmark.shield.fill");
    EXPECT_EQ(button("inputMonitoringCard")->text(), "Open settings");
    // Still locked: a refresh must show each permission's own state, not unlock the page because
    // one was granted.
    EXPECT_EQ(button("accessibilityCard")->text(), "Grant access");

    permissions->grantAll();
    model->refresh();
    for (const CardCase& c : cards) {
        EXPECT_EQ(find<PermissionCard>(QString::fromLatin1(c.card))->symbol(), "checkmark.shield.fill")
            << c.card;
        EXPECT_EQ(button(c.card)->text(), "Open settings") << c.card;
    }
}

// The card follows the desktop as it changes: GNOME's extension enabled from here, a session that
// cannot tell the focus said as such.
TEST_F(SetupPageTest, TheFocusCardSaysWhetherRulesForOneApplicationCanWorkHere) {
    open();
    // static_cast does no runtime check, so the cast below holds only while the fixture gives the
    // model a FakeApplicationFocus.
    model->followFocus();
    auto& focus = static_cast<FakeApplicationFocus&>(model->focus());
    // Set before the states are walked through, because two of the expected texts quote this
    // extension name.
    focus.extension = "focus-gnome43@corvantis.org";
    using State = ApplicationFocus::State;
    struct Case {
        State state;
        const char* says;
        bool enable;
    };
    // Each text is a fragment of the card's detail line. The Enable button belongs to
    // extensionDisabled alone, the one state here that pressing it can change.
    const Case table[] = {
        {State::following, "Corvantis follows the focused application through X11.", false},
        {State::extensionDisabled,
         "Press Enable, or run “gnome-extensions enable focus-gnome43@corvantis.org”", true},
        {State::extensionMissing, "the Corvantis extension (focus-gnome43@corvantis.org) is not installed",
         false},
        {State::extensionFailed, "could not run the Corvantis extension", false},
        {State::unsupported, "This session (X11) does not tell which application has the focus", false},
    };
    auto* card = find<FocusCard>(QStringLiteral("focusCard"));
    auto* enable = card->findChild<QPushButton*>(QStringLiteral("enableExtensionButton"));
    for (const Case& c : table) {
        // No refresh() follows: the state change by itself has to reach the card.
        focus.setState(c.state);
        // The fragments hold curly quotes, so they are read as UTF-8; read as Latin-1, each quote
        // would turn into several characters and not match.
        EXPECT_TRUE(card->findChild<QLabel*>(QStringLiteral("focusDetail"))
                        ->text()
                        .contains(QString::fromUtf8(c.says)))
            << c.says;
        // isVisibleTo(card) tells whether the button would show if the card did, so the answer
        // does not depend on the window being on screen.
        EXPECT_EQ(enable->isVisibleTo(card), c.enable) << c.says;
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("focusIcon"))->property("symbol"),
                  c.state == State::following ? "checkmark.shield.fill" : "lock.shield");
    }
    // The table ends on unsupported, where the button is hidden, so the state that offers it is
    // set again before the click.
    focus.setState(State::extensionDisabled);
    enable->click();
    EXPECT_EQ(focus.enableCount, 1);
}

TEST_F(SetupPageTest, EitherLabelRequestsThePermissionThenOpensItsPane) {
    open();
    for (const bool granted : {false, true}) {
        // The first pass withdraws the permissions and the second grants them, which covers both
        // button labels, "Grant access" and "Open settings".
        permissions->grantAll(granted);
        model->refresh();
        for (const CardCase& c : cards) {
            // The counters run on across the two passes, so the check is relative: a second click
            // on the same card leaves 2, which a fixed expectation of 1 would reject.
            const int before = (*permissions).*c.requests;
            // Emptied before each click so that comparing with a one-element list also catches a
            // pane opened twice.
            workspace->privacyPanes.clear();
            button(c.card)->click();
            EXPECT_EQ((*permissions).*c.requests, before + 1) << c.card;
            EXPECT_EQ(workspace->privacyPanes, std::vector<std::string>{c.anchor}) << c.card;
        }
    }
    // Help is the fallback for a workspace without privacy panes; here ten clicks' worth of steps
    // would be noise, so no dialog may exist.
    EXPECT_EQ(page()->helpDialog(), nullptr);
}

TEST_F(SetupPageTest, WithoutPrivacyPanesTheStepsThatGrantThePermissionAreShownAndCopied) {
    workspace->hasPrivacyPanes = false;
    open();
    button("inputMonitoringCard")->click();
    // The permission is still requested once, although no pane can be opened afterwards.
    EXPECT_EQ(permissions->inputMonitoringRequests, 1);
    PrivacyHelpDialog* dialog = page()->helpDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The test program is no package: the steps start an input service of its own.
    const QString commands = dialog->commandText();
    EXPECT_TRUE(commands.contains("scripts/package.sh && sudo apt install ./build/corvantis_*_amd64.deb"))
        << commands.toStdString();

    auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("copyCommandsButton"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    // Compared with the text read before the click, so copying must neither shorten nor change the
    // commands.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), commands);

    // Another permission replaces the steps rather than stacking a second window; in an X11 session
    // the capture steps are X11's.
    const QByteArray display = qgetenv("DISPLAY");
    // The environment belongs to the whole test process, so both values are kept for restoring. A
    // null QByteArray means the variable was not set, which differs from set but empty.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":0");
    qunsetenv("WAYLAND_DISPLAY");
    button("screenRecordingCard")->click();
    // Restored before the next ASSERT, because a failing ASSERT leaves the test at once and later
    // tests would inherit the changed session.
    display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
    if (!wayland.isNull()) {
        qputenv("WAYLAND_DISPLAY", wayland);
    }
    ASSERT_NE(page()->helpDialog(), nullptr);
    // The page is asked for its dialog again instead of using the earlier pointer, since new steps
    // may come in a new dialog.
    EXPECT_TRUE(page()->helpDialog()->commandText().contains("maim xclip"));
    EXPECT_FALSE(page()->helpDialog()->commandText().contains("udev"));
}

// Where the service is not there, the steps start it; where it said no, they say why and what changes
// its answer; where it runs but cannot type, they give it uinput.
TEST(PrivacyHelpTest, TheKeyboardStepsFollowWhatTheInputServiceSaid) {
    using State = RemoteRouter::State;
    // The prefix decides whether the copy counts as the package's: "/usr" and "/usr/" both lead to
    // starting the socket, while "/opt/my apps" leads to building the package.
    const struct {
        const char* anchor;
        QString prefix;
        State service;
        QString title;
        QString inSteps;
        QString inCommands;
    } cases[] = {
        {"Privacy_ListenEvent", "/usr", State::unavailable, "Input service", "starts its socket",
         "sudo systemctl enable --now corvantisd.socket"},
        {"Privacy_Accessibility", "/usr/", State::lost, "Typing", "starts its socket",
         "systemctl status corvantisd.socket corvantisd.service"},
        {"Privacy_ListenEvent", "/opt/my apps", State::unavailable, "Input service",
         "This copy (/opt/my apps) is not the package's", "scripts/package.sh"},
        {"Privacy_ListenEvent", "/usr", State::refusedOtherUser, "Input service",
         "only for the user of the active, unlocked session", "loginctl show-seat seat0"},
        {"Privacy_Accessibility", "/usr", State::refusedAnotherClient, "Typing", "Quit the other Corvantis",
         ""},
        {"Privacy_ListenEvent", "/usr", State::refusedVersion, "Input service", "different versions",
         "sudo systemctl restart corvantisd.service"},
        {"Privacy_ListenEvent", "/usr", State::refusedNoSeat, "Input service", "systemd-logind",
         "systemctl status systemd-logind"},
        {"Privacy_Accessibility", "/usr", State::serving, "Typing", "/dev/uinput",
         "sudo modprobe uinput && sudo udevadm trigger && sudo systemctl restart corvantisd.service"},
    };
    for (const auto& c : cases) {
        const PrivacyHelp help = PrivacyHelp::forAnchor(c.anchor, c.prefix, x11Session(), c.service);
        const QString steps = help.steps.join('\n');
        EXPECT_EQ(help.title, c.title) << steps.toStdString();
        EXPECT_TRUE(steps.contains(c.inSteps)) << steps.toStdString();
        // contains() is true for an empty fragment, so an empty inCommands would check nothing; it
        // stands for "no commands at all" instead.
        if (c.inCommands.isEmpty())
            EXPECT_TRUE(help.commands.isEmpty()) << help.commands.join('\n').toStdString();
        else
            EXPECT_TRUE(help.commands.join('\n').contains(c.inCommands))
                << help.commands.join('\n').toStdString();
    }
    EXPECT_EQ(PrivacyHelp::forAnchor("Privacy_ScreenCapture", "/usr", swaySession()).commands,
              QStringList{"sudo apt install grim slurp wl-clipboard"});
}

// The advice installs what the capture tool will use in that session, not one fixed tool set.
TEST(PrivacyHelpTest, ScreenCaptureAdviceFollowsTheSessionsRoute) {
    // sway and weston both report Wayland and X11 here, yet sway gets the Wayland tools and weston
    // the X11 ones through XWayland. The row with no facts expects no commands.
    const struct {
        DesktopSession::Facts session;
        QStringList commands;
        QString step;
    } cases[] = {
        {{.desktops = {"GNOME"}, .wayland = true, .x11 = true, .screenshotPortal = true},
         {"sudo apt install wl-clipboard"},
         "screenshot portal takes the picture"},
        {{.desktops = {"KDE"}, .wayland = true},
         {"sudo apt install xdg-desktop-portal-kde wl-clipboard"},
         "KDE"},
        {{.desktops = {"sway"}, .wayland = true, .x11 = true},
         {"sudo apt install grim slurp wl-clipboard"},
         "sway"},
        {{.desktops = {"weston"}, .wayland = true, .x11 = true}, {"sudo apt install maim xclip"}, "XWayland"},
        {{.desktops = {"GNOME"}, .x11 = true}, {"sudo apt install maim xclip"}, "X11 session"},
        {{}, {}, "graphical session"},
    };
    for (const auto& c : cases) {
        const PrivacyHelp help =
            PrivacyHelp::forAnchor("Privacy_ScreenCapture", "/usr", DesktopSession(c.session));
        // Compared as whole lists, so one package too many fails as well as one missing.
        EXPECT_EQ(help.commands, c.commands) << c.step.toStdString();
        EXPECT_TRUE(help.steps.join('\n').contains(c.step)) << help.steps.join('\n').toStdString();
    }
}

// A green card's help says it is granted: no packages to install that are there, no service to start.
TEST(PrivacyHelpTest, AGrantedPermissionAsksForNothing) {
    // The last argument says the permission is granted. The same GNOME X11 facts without it give
    // "sudo apt install maim xclip" in the table above; with it the command list must be empty.
    const PrivacyHelp screen = PrivacyHelp::forAnchor("Privacy_ScreenCapture", "/usr/local",
                                                      DesktopSession({.desktops = {"GNOME"}, .x11 = true}),
                                                      RemoteRouter::State::serving, true);
    EXPECT_TRUE(screen.commands.isEmpty());
    const QString said = screen.steps.join('\n');
    EXPECT_TRUE(
        said.contains("Granted: everything this GNOME session captures with is installed (maim, xclip)"))
        << said.toStdString();
    // The granted sentence itself names maim, so the check looks for the words "install maim" and
    // not for the tool's name.
    EXPECT_FALSE(said.contains("install maim")) << said.toStdString();
    for (const char* anchor : {"Privacy_Accessibility", "Privacy_ListenEvent"}) {
        const PrivacyHelp help =
            PrivacyHelp::forAnchor(anchor, "/usr/local", x11Session(), RemoteRouter::State::serving, true);
        EXPECT_TRUE(help.commands.isEmpty()) << anchor;
        EXPECT_TRUE(help.steps.join('\n').contains("Granted: the input service does this for your session"))
            << anchor;
    }
}

TEST_F(SetupPageTest, StartButtonStartsTheTapAndShowsTheEnginesStatus) {
    open();
    auto* start = find<QPushButton>(QStringLiteral("startButton"));
    auto* status = find<QLabel>(QStringLiteral("engineStatusLine"));
    EXPECT_EQ(start->text(), "권한 다시 확인 · 매핑 시작");

    start->click();
    EXPECT_FALSE(model->engine().running());
    // Checked first because two empty texts would also compare equal on the next line.
    EXPECT_FALSE(status->text().isEmpty());
    EXPECT_EQ(status->text(), model->engine().status());

    permissions->accessibilityGranted = true;
    permissions->inputMonitoringGranted = true;
    // No refresh() comes between granting and clicking, so the click itself must read the
    // permissions again, which also turns the accessibility card green below.
    start->click();
    EXPECT_TRUE(model->engine().running());
    EXPECT_EQ(status->text(), model->engine().status());
    // Mapping runs without Screen Recording; that card simply stays orange.
    EXPECT_EQ(find<PermissionCard>(QStringLiteral("screenRecordingCard"))->symbol(), "lock.shield");
    EXPECT_EQ(find<PermissionCard>(QStringLiteral("accessibilityCard"))->symbol(), "checkmark.shield.fill");
}

TEST_F(SetupPageTest, EveryTextIsWrappedToItsFullHeightInANarrowWindow) {
    ContentView& view = open();
    // The narrowest size the window allows makes texts wrap onto the most lines, where a cut-off
    // label is likeliest.
    view.resize(view.minimumSize());
    view.show();
    view.setPage(ContentView::setupPage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Lets pending layout work finish, since the sizes read below could otherwise be those from
    // before the resize.
    QCoreApplication::processEvents();
    const auto labels = page()->findChildren<QLabel*>();
    // Without a minimum count the loop would pass on a page where no labels were found.
    ASSERT_GE(labels.size(), 10);
    for (QLabel* label : labels) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            continue;
        }
        // A wrapped label's height depends on the width it was given, so its need is worked out
        // for that width; an unwrapped one needs its size hint.
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << label->text().toStdString();
        // A wrapped label can trade width for lines, so 1 pixel is enough to ask; an unwrapped one
        // would be cut below its hinted width.
        EXPECT_GE(label->width(), label->wordWrap() ? 1 : label->sizeHint().width())
            << label->text().toStdString();
    }
}

}  // namespace
}  // namespace corvantis
