#include "desktop/DesktopWorkspace.h"

#include <gtest/gtest.h>

#include "PrivateDbus.h"

namespace corvantis {
namespace {

// Runs this thread's event loop, without which the replies would not be delivered. The condition
// is asked once more at the end, so a change in the last round still counts.
bool spinUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

TEST(DesktopWorkspaceTest, ThereAreNoPrivacyPanesToOpen) {
    // The opener would report success, so a false answer cannot be blamed on it.
    DesktopWorkspace workspace(QDBusConnection(QStringLiteral("not-connected")),
                               [](const QUrl&) { return true; });
    for (const char* anchor : {"Privacy_Accessibility", "Privacy_ListenEvent", "Privacy_ScreenCapture"}) {
        EXPECT_FALSE(workspace.openPrivacyPane(anchor)) << anchor;
    }
}

TEST(DesktopWorkspaceTest, FileManagerShowsTheFileAndOnlyARefusalOpensTheFolder) {
    PrivateBus bus;
    if (!bus.started()) {
        GTEST_SKIP() << "dbus-daemon could not be started";
    }
    FakeDbusService fileManager(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        [](const QDBusMessage& call) -> std::optional<QVariantList> {
            // An empty list is a normal reply without values; no value makes the fake service
            // refuse. Only the second file's name asks for a refusal.
            const auto items = call.arguments().value(0).toStringList();
            if (call.member() != "ShowItems" || items.value(0).endsWith("refused.json")) {
                return std::nullopt;
            }
            return QVariantList{};
        });
    ASSERT_TRUE(fileManager.registered());
    std::vector<QUrl> opened;
    DesktopWorkspace workspace(bus.connect(), [&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<Workspace::Revealed> said;
    auto note = [&said](Workspace::Revealed shown) { said.push_back(shown); };

    workspace.revealFile("/tmp/My Settings/profiles.json", note);
    // Replies come back in order: once the refusal is handled, the first answer was handled too.
    workspace.revealFile("/tmp/Other/refused.json", note);
    ASSERT_TRUE(spinUntil([&] { return !opened.empty(); }));
    // Exactly one folder, that of the refused file. The file that was selected must not have its
    // folder opened as well.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/tmp/Other")});
    EXPECT_EQ(said, (std::vector{Workspace::Revealed::selected, Workspace::Revealed::folderOpened}));

    const auto calls = fileManager.calls();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].interface(), "org.freedesktop.FileManager1");
    // The path travels as a URL, so the space in My Settings becomes %20. The second argument, the
    // startup id, is sent empty.
    EXPECT_EQ(calls[0].arguments(),
              (QVariantList{QStringList{"file:///tmp/My%20Settings/profiles.json"}, QString()}));
}

TEST(DesktopWorkspaceTest, WithoutAFileManagerServiceTheFolderOpens) {
    PrivateBus bus;
    if (!bus.started()) {
        GTEST_SKIP() << "dbus-daemon could not be started";
    }
    std::vector<QUrl> opened;
    // Captured by reference, so switching it later changes what the same opener reports for the
    // second workspace.
    bool opens = true;
    auto open = [&](const QUrl& url) {
        opened.push_back(url);
        return opens;
    };
    std::vector<Workspace::Revealed> said;
    auto note = [&said](Workspace::Revealed shown) { said.push_back(shown); };
    DesktopWorkspace workspace(bus.connect(), open);
    workspace.revealFile("/tmp/somewhere/profiles.json", note);
    ASSERT_TRUE(spinUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/tmp/somewhere")});

    // Nothing to open folders with either: said so, for the page to show where the file is.
    opened.clear();
    opens = false;
    // Without a connection there is no reply to wait for, so the fallback has to happen inside the
    // call: the checks below run no event loop.
    DesktopWorkspace offline(QDBusConnection(QStringLiteral("not-connected")), open);
    offline.revealFile("/tmp/elsewhere/profiles.json", note);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/tmp/elsewhere")});
    // The folder was tried in both cases. Only the opener's result separates folderOpened from
    // nothing.
    EXPECT_EQ(said, (std::vector{Workspace::Revealed::folderOpened, Workspace::Revealed::nothing}));
}

}  // namespace
}  // namespace corvantis
