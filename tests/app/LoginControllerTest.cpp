/*
 * Drives a LoginController against a fake login item service and checks the status, text and error
 * message it exposes. A typical test sets fields of the fake, builds the controller on it, calls
 * setEnabled, refreshStatus or openSettings and reads the result back. The fake must be prepared
 * before construction when the starting state matters, because the controller takes its first
 * status there.
 */
#include "LoginController.h"

#include <gtest/gtest.h>

#include "FakeLoginItemService.h"

namespace corvantis {
namespace {

class LoginControllerTest : public ::testing::Test {
  protected:
    FakeLoginItemService service;
};

TEST_F(LoginControllerTest, ReadsTheRegistryAtOnce) {
    service.current = LoginItemStatus::enabled;
    LoginController login(service);
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
    EXPECT_TRUE(login.isRequested());
    EXPECT_TRUE(login.errorMessage().isEmpty());
}

TEST_F(LoginControllerTest, SwitchingOnThatNeedsApprovalStaysRequested) {
    LoginController login(service);
    EXPECT_FALSE(login.isRequested());
    // The fake reports this status once registration has run, so the switch counts as requested
    // although approval is still pending.
    service.afterRegister = LoginItemStatus::requiresApproval;

    login.setEnabled(true);

    EXPECT_TRUE(login.isRequested());
    EXPECT_EQ(login.statusText(), "Waiting for your approval in your desktop's autostart settings.");
    // Approval comes from outside the controller, so the text is checked after refreshStatus has
    // asked the service again.
    service.current = LoginItemStatus::enabled;
    login.refreshStatus();
    EXPECT_EQ(login.statusText(), "Enabled · Corvantis will open after you log in.");
}

TEST_F(LoginControllerTest, AFailureIsShownUntilTheNextAttemptSucceeds) {
    service.current = LoginItemStatus::notFound;
    LoginController login(service);
    service.failure = "The program is not installed where the desktop can start it.";

    login.setEnabled(true);
    EXPECT_EQ(login.errorMessage(), "The program is not installed where the desktop can start it.");
    EXPECT_EQ(login.status(), LoginItemStatus::notFound);

    service.failure.reset();
    login.setEnabled(true);
    EXPECT_TRUE(login.errorMessage().isEmpty());
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);

    login.setEnabled(false);
    // The failed attempt is recorded too, hence two register calls before the unregister.
    EXPECT_EQ(service.calls, (std::vector<std::string>{"register", "register", "unregister"}));
    EXPECT_FALSE(login.isRequested());
}

// The line above the warning must not promise a start that the session will never make.
TEST_F(LoginControllerTest, AnEntryTheSessionWillNotStartIsNotCalledEnabledAtLogin) {
    service.startsItems = false;
    service.current = LoginItemStatus::enabled;
    LoginController login(service);
    EXPECT_TRUE(login.isRequested());
    EXPECT_EQ(login.statusText(), LoginController::enabledButNotStarted);
    EXPECT_FALSE(login.statusText().contains("will open after you log in"));
}

TEST_F(LoginControllerTest, AFolderNothingCanOpenIsSaid) {
    LoginController login(service);
    login.openSettings();
    EXPECT_TRUE(login.errorMessage().isEmpty());
    service.canOpenSettings = false;
    login.openSettings();
    EXPECT_EQ(login.errorMessage(), "No file manager could be asked to open the autostart folder.");
}

TEST_F(LoginControllerTest, EveryStateHasItsLine) {
    // Raw integers let the table include 7, which must get the fallback text and not that of a
    // known state. The lines hold a non-ASCII dot, hence fromUtf8 in the comparison.
    const std::pair<int, const char*> lines[] = {
        {0, "Off · open Corvantis manually after logging in."},
        {1, "Enabled · Corvantis will open after you log in."},
        {2, "Waiting for your approval in your desktop's autostart settings."},
        {3, "No autostart entry found. Enable the switch to register this app."},
        {7, "Unknown autostart state."},
    };
    for (const auto& [status, line] : lines) {
        EXPECT_EQ(LoginController::statusText(static_cast<LoginItemStatus>(status)), QString::fromUtf8(line));
    }
}

}  // namespace
}  // namespace corvantis
