// What each desktop hands over about the focused window, read into the program's terms, and who may
// hand it over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "PrivateDbus.h"
#include "desktop/DesktopEntryApplications.h"
#include "desktop/DesktopEntryFile.h"
#include "desktop/FocusReportReceiver.h"
#include "desktop/GnomeApplicationFocus.h"
#include "desktop/WindowIds.h"
#include "desktop/WindowReport.h"

namespace corvantis {
namespace {

using Ids = std::vector<std::string>;
using namespace std::string_view_literals;

TEST(FocusSources, x11WindowsGoByTheirApplicationIdsThenClassThenInstance) {
    struct Case {
        std::string_view gtk, kde, wmClass;
        Ids ids;
    };
    // WM_CLASS holds two zero-terminated strings, instance then class. The sv suffix keeps the
    // inner zeros, which a plain literal would cut at the first one. The class hides the instance,
    // a repeat such as kate appears once, and a full path to a desktop file shrinks to its id.
    const Case table[] = {
        {"", "", "xterm\0XTerm\0"sv, {"XTerm"}},
        {"org.gnome.TextEditor",
         "",
         "gnome-text-editor\0Gnome-text-editor\0"sv,
         {"org.gnome.TextEditor", "Gnome-text-editor"}},
        {"", "org.kde.kate", "kate\0kate\0"sv, {"org.kde.kate", "kate"}},
        {"",
         "/usr/share/applications/org.kde.dolphin.desktop",
         "dolphin\0dolphin"sv,
         {"org.kde.dolphin", "dolphin"}},
        // A class property without its second string is only an instance.
        {"", "", "Navigator"sv, {"Navigator"}},
        {"", "", "", {}},
    };
    for (const Case& c : table)
        EXPECT_EQ(WindowIds::fromX11(c.gtk, c.kde, c.wmClass), c.ids) << c.wmClass;
    // The empty and the 300-byte ids are dropped, A is a repeat of a when case is ignored, and
    // b.desktop loses its ending. The bare .desktop stays, since nothing would be left of it.
    EXPECT_EQ(WindowIds::cleaned({"", std::string(300, 'x'), "a", "A", "b.desktop", ".desktop"}),
              (Ids{"a", "b", ".desktop"}));
}

TEST(FocusSources, scriptAndExtensionReportsAreReadWithinBounds) {
    // Bad parts are left out without refusing the whole report: the number among the ids, the
    // window without ids and the 7 that is no window. One window is left.
    const auto report =
        WindowReport::parse(R"({"focused": {"ids": ["org.gnome.TextEditor.desktop", 5, "gedit"],
        "title": "notes"}, "windows": [{"ids": ["xterm"], "title": "t"}, {"ids": []}, 7]})");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->focused.ids, (Ids{"org.gnome.TextEditor", "gedit"}));
    EXPECT_EQ(report->focused.title, "notes");
    ASSERT_EQ(report->windows.size(), 1u);
    EXPECT_EQ(report->windows[0].ids, Ids{"xterm"});

    // No focused window is a valid report with empty ids, unlike the malformed texts below, which
    // give no report.
    const auto nothingFocused = WindowReport::parse(R"({"focused": null, "windows": []})");
    ASSERT_TRUE(nothingFocused);
    EXPECT_TRUE(nothingFocused->focused.ids.empty());
    EXPECT_FALSE(WindowReport::parse("[1]"));
    EXPECT_FALSE(WindowReport::parse("{"));
    // Spaces are legal there in JSON, so this text is refused for its size and not for its form.
    EXPECT_FALSE(
        WindowReport::parse(QByteArray(R"({"windows": [)") + QByteArray(WindowReport::maxBytes, ' ') + "]}"));

    // Ten windows too many, with titles of 600 bytes: here the excess is cut off and the report
    // still accepted. The whole text must stay within maxBytes, or parse would refuse it before
    // any cutting.
    QByteArray many = R"({"windows": [)";
    for (std::size_t i = 0; i < WindowReport::maxWindows + 10; ++i)
        many += QByteArray(i ? "," : "") + R"({"ids": ["w)" + QByteArray::number(qulonglong(i)) +
                R"("], "title": ")" + QByteArray(600, 't') + R"("})";
    many += "]}";
    const auto capped = WindowReport::parse(many);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->windows.size(), WindowReport::maxWindows);
    EXPECT_EQ(capped->windows[0].title.size(), WindowReport::maxTitleBytes);
}

TEST(FocusSources, gnomeExtensionFormAndStateFollowTheShell) {
    // The border lies between major versions 44 and 45. 44.beta shows that what follows the first
    // dot need not be a number.
    EXPECT_EQ(GnomeApplicationFocus::uuidFor("43.9"), GnomeApplicationFocus::legacyExtensionUuid);
    EXPECT_EQ(GnomeApplicationFocus::uuidFor("44.beta"), GnomeApplicationFocus::legacyExtensionUuid);
    EXPECT_EQ(GnomeApplicationFocus::uuidFor("45.0"), GnomeApplicationFocus::extensionUuid);
    EXPECT_EQ(GnomeApplicationFocus::uuidFor("48.2"), GnomeApplicationFocus::extensionUuid);
    using State = ApplicationFocus::State;
    // Several shell states fold into one: 2 and 6 count as disabled, 3 and 4 as failed. An unknown
    // number such as 99 is treated like a missing extension, as is an empty answer.
    const std::pair<int, State> states[] = {{1, State::following},         {2, State::extensionDisabled},
                                            {6, State::extensionDisabled}, {3, State::extensionFailed},
                                            {4, State::extensionFailed},   {99, State::extensionMissing}};
    // The state is passed as a double, so stateOf must accept a floating-point number and not only
    // an integer.
    for (const auto& [shellState, state] : states)
        EXPECT_EQ(GnomeApplicationFocus::stateOf({{"state", double(shellState)}}), state) << shellState;
    EXPECT_EQ(GnomeApplicationFocus::stateOf({}), State::extensionMissing);
}

TEST(FocusSources, desktopEntriesGiveNameIconAndWindowClass) {
    // The action group at the end has a Name of its own, which must not replace the one from the
    // main group.
    const QByteArray editor =
        "[Desktop Entry]\nType=Application\nName=Text Editor\nName[ko]=텍스트 편집기\n"
        "Icon=org.gnome.TextEditor\nStartupWMClass=gnome-text-editor\n"
        "[Desktop Action new-window]\nName=New Window\n";
    // There is no English translation in the entry, so en_GB falls back to the plain Name.
    const auto english = DesktopEntryFile::parse(editor, "org.gnome.TextEditor", "en_GB");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->name, "Text Editor");
    EXPECT_EQ(english->icon, "org.gnome.TextEditor");
    EXPECT_EQ(english->windowClass, "gnome-text-editor");
    // The entry knows only ko, so the country and the encoding have to be taken off the locale
    // before it matches.
    EXPECT_EQ(DesktopEntryFile::parse(editor, "x", "ko_KR.UTF-8")->name, "텍스트 편집기");

    // One reason each for being passed over: marked as not displayed, not an application, without
    // a name, and without the main group.
    for (const QByteArray& hidden :
         {QByteArray("[Desktop Entry]\nType=Application\nName=A\nNoDisplay=true\n"),
          QByteArray("[Desktop Entry]\nType=Link\nName=A\n"),
          QByteArray("[Desktop Entry]\nType=Application\n"),
          QByteArray("[Other]\nType=Application\nName=A\n")})
        EXPECT_FALSE(DesktopEntryFile::parse(hidden, "a", "en")) << hidden.constData();
}

TEST(FocusSources, installedApplicationsAreRegularFilesTheUsersFirst) {
    QTemporaryDir user, system;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(user.filePath("applications/editor.desktop"), "[Desktop Entry]\nType=Application\nName=Mine\n");
    write(system.filePath("applications/editor.desktop"), "[Desktop Entry]\nType=Application\nName=System\n");
    // The subfolder becomes part of the id, joined with a hyphen: kde/viewer.desktop is
    // kde-viewer.
    write(system.filePath("applications/kde/viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\n");
    // The entry itself is valid and the filling is a comment, so only its size, just over
    // maxBytes, can rule it out.
    write(system.filePath("applications/huge.desktop"),
          "[Desktop Entry]\nType=Application\nName=Huge\n" + QByteArray(DesktopEntryFile::maxBytes, '#'));
    // A pipe would hold a reader for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(system.filePath("applications/pipe.desktop")).constData(), 0600), 0);

    QElapsedTimer timer;
    timer.start();
    // The order of the directories is their rank: the user's editor hides the system's entry with
    // the same id. With the huge file and the pipe left out, two of the five files remain.
    const auto entries = DesktopEntryApplications::read({user.path(), system.path()}, "en");
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, "editor");
    EXPECT_EQ(entries[0].name, "Mine");
    EXPECT_EQ(entries[1].id, "kde-viewer");
}

// Only the compositor's own connection may report the focus.
TEST(FocusSources, reportsAreTakenFromTheCompositorAlone) {
    PrivateBus bus;
    if (!bus.started())
        GTEST_SKIP() << "dbus-daemon could not be started";
    // Three connections have three unique names on the bus. Only shell also owns the compositor's
    // name, and that ownership is the one thing that sets it apart from the stranger.
    QDBusConnection program = bus.connect();
    QDBusConnection shell = bus.connect();
    QDBusConnection stranger = bus.connect();
    ASSERT_TRUE(shell.registerService("org.gnome.Shell"));

    FocusReportReceiver receiver(program, "org.gnome.Shell");
    std::vector<Ids> reported;
    // Set before listen, so no report can arrive without a handler.
    receiver.onReport = [&](const WindowReport& report) { reported.push_back(report.focused.ids); };
    ASSERT_TRUE(receiver.listen());
    const auto send = [&](QDBusConnection& from, const QString& id) {
        // Addressed to the program's unique name, so anyone on the bus who knows it can send this
        // call; the refusal has to come from the receiver.
        QDBusMessage call = QDBusMessage::createMethodCall(program.baseService(), FocusReportReceiver::path,
                                                           "org.corvantis.Focus", "Report");
        call << QStringLiteral(R"({"focused": {"ids": ["%1"]}})").arg(id);
        from.send(call);
    };
    // One forged call goes ahead of the real one and one follows, so a receiver that trusted
    // whoever came first, or anyone after the shell, would be caught.
    send(stranger, "forged");
    send(shell, "editor");
    send(stranger, "forged");
    QElapsedTimer timer;
    timer.start();
    while (reported.size() < 1 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The loop stops at the first report; this further round lets a forged call that is already
    // waiting show itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, std::vector<Ids>{Ids{"editor"}});
}

}  // namespace
}  // namespace corvantis
