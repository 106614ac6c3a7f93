#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "HostileTools.h"
#include "TapFakes.h"
#include "layout/SessionKeyboardLayout.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Generous: the machine may be loaded; the wait ends as soon as the change is seen.
constexpr auto kChangeSeen = 20s;

// Returns void because GoogleTest's ASSERT macros need that; a failed one leaves this helper, not
// the calling test. The text is on disk on return, since the QFile closes as it goes out of scope.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Caps Lock serves as the probe because the options used here move it: "ctrl:nocaps" makes it the
// left Control, "caps:escape" gives it no role. The board is asked afresh on each call, so this
// can be polled.
ModifierRole capsRole(const ModifierRoleBoard& board) {
    return board.current()->role(KEY_CAPSLOCK);
}

TEST(SessionKeyboardLayout, FollowsTheKeyboardDefaultsFileAsItChanges) {
    testing::ensureApplication();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keyboard"));
    writeFile(path, "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"us\"\nXKBVARIANT=\"\"\nXKBOPTIONS=\"ctrl:nocaps\"\n");

    auto board = std::make_shared<ModifierRoleBoard>();
    SessionKeyboardLayoutOptions options;
    options.defaultsFile = path;
    options.defaultsFileOnly = true;
    SessionKeyboardLayout layout(board, options);
    int changes = 0;
    layout.onChanged([&] { ++changes; });

    // Nothing is read before the start: the keys keep their positional roles.
    EXPECT_FALSE(testing::spinUntil([&] { return capsRole(*board) == ModifierRole::leftControl; }, 300ms));
    layout.start();
    // The keymap compiles off the main thread; its roles reach the board as soon as it is done.
    EXPECT_TRUE(
        testing::spinUntil([&] { return capsRole(*board) == ModifierRole::leftControl; }, kChangeSeen));
    // The report is a copy taken now; a later state needs another call, as at the end of this
    // test.
    const auto report = layout.report();
    EXPECT_EQ(report.source, path.toStdString());
    EXPECT_EQ(report.options, "ctrl:nocaps");
    EXPECT_TRUE(report.compiled);
    // The `s` suffixes make a pair of std::string, so that it compares with the report's entries
    // by content.
    EXPECT_NE(std::find(report.roles.begin(), report.roles.end(), std::pair("CAPSLOCK"s, "left Control"s)),
              report.roles.end());

    // Replaced the way editors and dpkg do it: a new file renamed over the old one.
    const QString fresh = folder.filePath(QStringLiteral("keyboard.new"));
    // Written in full under another name first, so the watched path does not show a half-written
    // text.
    writeFile(fresh, "XKBLAYOUT=\"us\"\nXKBOPTIONS=\"caps:escape\"\n");
    // QFile::rename() does not overwrite, so the old file has to go first. For a moment the path
    // does not exist, and the watching has to survive that.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(fresh, path));
    EXPECT_TRUE(testing::spinUntil([&] { return capsRole(*board) == ModifierRole::none; }, kChangeSeen));
    // A lower bound, as removal and rename may be noticed together or one by one.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(layout.report().options, "caps:escape");
}

TEST(SessionKeyboardLayout, ALayoutThatDoesNotCompileLeavesEveryKeyPositional) {
    testing::ensureApplication();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keyboard"));
    writeFile(path, "XKBLAYOUT=\"no-such-layout\"\nXKBOPTIONS=\"ctrl:nocaps\"\n");
    auto board = std::make_shared<ModifierRoleBoard>();
    SessionKeyboardLayoutOptions options;
    options.defaultsFile = path;
    options.defaultsFileOnly = true;
    SessionKeyboardLayout layout(board, options);
    // report() comes first because it brings the reading and compiling about; the board is
    // compared after that. The valid "ctrl:nocaps" is dropped along with the bad layout, since the
    // keymap compiles as a whole or not at all.
    EXPECT_FALSE(layout.report().compiled);
    EXPECT_EQ(*board->current(), ModifierRoleMap::positional());
}

// Odd files in place of the layout's files are refused at once, and the report says why.
TEST(SessionKeyboardLayout, AFileThatIsNotARegularFileIsRefusedAtOnce) {
    testing::ensureApplication();
    QTemporaryDir folder;
    // Opening a FIFO that has no writer blocks, and /dev/zero has no end: a plain read of either
    // would hang the caller.
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString defaults = folder.filePath(QStringLiteral("keyboard"));
    writeFile(defaults, "XKBLAYOUT=\"us\"\n");
    struct Case {
        const char* name;
        QString kdeConfig;
        QString defaultsFile;
        std::string source;
    };
    const auto refused = [](const QString& path) {
        return "cannot read " + path.toStdString() + ": not a regular file";
    };
    // A refused KDE file leaves the defaults file in charge, so the source is that file's path,
    // then "; " and the reason. When the defaults file itself is refused nothing is left to read,
    // and the source begins with "default".
    const std::vector<Case> cases{
        {"kxkbrc is a FIFO", fifo, defaults, defaults.toStdString() + "; " + refused(fifo)},
        {"kxkbrc is /dev/zero", QStringLiteral("/dev/zero"), defaults,
         defaults.toStdString() + "; " + refused(QStringLiteral("/dev/zero"))},
        {"the keyboard defaults are a FIFO", {}, fifo, "default; " + refused(fifo)},
        {"the keyboard defaults are /dev/zero",
         {},
         QStringLiteral("/dev/zero"),
         "default; " + refused(QStringLiteral("/dev/zero"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionKeyboardLayoutOptions options;
        options.kdeConfig = c.kdeConfig;
        options.defaultsFile = c.defaultsFile;
        // Each case gets a fresh layout and board, so no earlier refusal can show up in its
        // report.
        SessionKeyboardLayout layout(std::make_shared<ModifierRoleBoard>(), options);
        EXPECT_EQ(layout.report().source, c.source);
    }
}

// GNOME's settings through a gsettings that misbehaves: the layout falls back to the system's, says
// why, and leaves nothing running.
class HostileGsettings : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureApplication();
        // The options differ on purpose from those in `sources`: "ctrl:nocaps" in a report means
        // that this file was used, "caps:escape" that GNOME's settings were.
        writeFile(defaults, "XKBLAYOUT=\"us\"\nXKBOPTIONS=\"ctrl:nocaps\"\n");
        path_ = qgetenv("PATH");
        // In front of the old PATH, so that this gsettings is found first while the script's own
        // commands still resolve.
        qputenv("PATH", folder.path().toLocal8Bit() + ":" + path_);
    }
    void TearDown() override { qputenv("PATH", path_); }

    // Writes a gsettings that runs `monitor` when its first argument is "monitor" and `listing`
    // otherwise. Both must hold at least one command, as the shell accepts no empty branch.
    // Another call replaces the script.
    void gsettings(const std::string& listing, const std::string& monitor) {
        const QString script = folder.filePath(QStringLiteral("gsettings"));
        writeFile(script, QByteArray::fromStdString("#!/bin/sh\nif [ \"$1\" = monitor ]; then\n" + monitor +
                                                    "\nelse\n" + listing + "\nfi\n"));
        // A newly written file is not executable, and without this the script could not be
        // started.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Handed out by pointer so that a test decides when the layout, and with it the running
    // monitor, goes away.
    std::unique_ptr<SessionKeyboardLayout> layout() {
        SessionKeyboardLayoutOptions options;
        options.gnome = true;
        options.defaultsFile = defaults;
        return std::make_unique<SessionKeyboardLayout>(std::make_shared<ModifierRoleBoard>(), options);
    }

    // Declared first, because the paths below are built from it as the fixture is constructed.
    QTemporaryDir folder;
    const QString defaults = folder.filePath(QStringLiteral("keyboard"));
    const std::string pids = folder.filePath(QStringLiteral("pids")).toStdString();
    // What a listing prints for two settings: schema, key and value on a line each.
    const std::string sources =
        "echo \"org.gnome.desktop.input-sources sources [('xkb', 'us')]\"\n"
        "echo \"org.gnome.desktop.input-sources xkb-options ['caps:escape']\"";

  private:
    QByteArray path_;
};

TEST_F(HostileGsettings, AReadingThatGivesNoAnswerFallsBackToTheSystemsLayout) {
    for (const auto& behaviour : hostile::behaviours(pids)) {
        SCOPED_TRACE(behaviour.name);
        // The monitor is harmless here, so the reason in the report can come from the listing
        // alone. `exec` turns the shell into the sleep, leaving one process to end.
        gsettings(behaviour.body, "exec sleep 1000");
        // The temporary layout is destroyed at the end of this statement, before the next script
        // is written; the report outlives it as a copy.
        const auto report = layout()->report();
        EXPECT_EQ(report.source, defaults.toStdString() + "; gsettings: " + behaviour.reason);
        EXPECT_EQ(report.options, "ctrl:nocaps");
    }
    EXPECT_EQ(hostile::survivors(pids), 0);
}

TEST_F(HostileGsettings, AMonitorThatPrintsWithoutEndIsEndedAndTheReportSaysSo) {
    // `exec` keeps the process id, so the recorded `$$` is that of the endless `yes`.
    gsettings(sources, "echo $$ >> '" + pids + "'; exec yes");
    const auto watched = layout();
    // The listing worked, so the settings are GNOME's at first; the monitor's failure is reported
    // later and needs the wait below.
    EXPECT_EQ(watched->report().options, "caps:escape");
    EXPECT_TRUE(testing::spinUntil(
        [&] {
            return watched->report().source ==
                   "GNOME; changes are no longer followed: gsettings: the tool printed too much";
        },
        kChangeSeen));
    // Losing the monitor costs the updates, not the layout already read.
    EXPECT_EQ(watched->report().options, "caps:escape");
    EXPECT_EQ(hostile::survivors(pids), 0);
}

TEST_F(HostileGsettings, AMonitorWithChildrenThatIgnoreTermGoesWithTheLayout) {
    // Takes the last entry of the behaviours, so this test depends on their order.
    gsettings(sources, hostile::behaviours(pids).back().body);
    {
        const auto watched = layout();
        EXPECT_EQ(watched->report().source, "GNOME");
        // Waits until the four processes have recorded themselves; otherwise the layout could go
        // before they exist, and the count below would prove nothing.
        ASSERT_TRUE(testing::spinUntil([&] { return hostile::recorded(pids).size() == 4; }, kChangeSeen));
    }
    // The inner block has destroyed the layout by now, so its destructor must already have ended
    // the children too.
    EXPECT_EQ(hostile::survivors(pids), 0);
}

// A private X server, as an X11 session has one; its root window carries the layout. It must not
// reset (and forget the property) when the test's own client disconnects.
class XServer {
  public:
    XServer() {
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With `-displayfd 1` the server picks a free display itself and prints its number on
        // stdout once it is ready, so parallel runs do not collide.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!server_.waitForStarted(10000))
            return;
        // The number may arrive in pieces, hence the loop until a whole line is there. It also
        // ends when nothing comes for 30 seconds or the server exits; display_ then stays empty
        // and the test is skipped.
        while (!server_.canReadLine() && server_.waitForReadyRead(30000)) {
        }
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty())
            display_ = ":" + number;
    }
    ~XServer() {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }
    const QByteArray& display() const { return display_; }

    // What setxkbmap does when the user picks other options.
    void setRulesNames(const std::string& fields) {
        xcb_connection_t* connection = xcb_connect(display_.constData(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // The 0 has the server create the atom if it does not exist yet; 16 is the length of the
        // name.
        const auto cookie = xcb_intern_atom(connection, 0, 16, "_XKB_RULES_NAMES");
        auto* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
        // Format 8 means bytes, so the length is the size of the string, NULs included. Replacing
        // drops the former value whole.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(fields.size()), fields.data());
        std::free(atom);
        // A round trip makes the server apply the change before another
        // connection can ask: requests from two clients are not ordered.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_disconnect(connection);
    }

  private:
    QProcess server_;
    QByteArray display_;
};

TEST(SessionKeyboardLayout, FollowsTheX11RootWindowAsItChanges) {
    testing::ensureApplication();
    XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no Xvfb";
    // The `s` suffix keeps the embedded NULs, at the first of which a C string would end. Each of
    // the five fields ends in one, the empty variant too: 6 + 6 + 3 + 1 + 20 = 36 bytes.
    server.setRulesNames("evdev\0pc105\0us\0\0altwin:swap_alt_win\0"s);

    auto board = std::make_shared<ModifierRoleBoard>();
    SessionKeyboardLayoutOptions options;
    options.x11Display = server.display();
    // A path that does not exist, so the roles can come from the X server alone.
    options.defaultsFile = QStringLiteral("/nonexistent/keyboard");
    SessionKeyboardLayout layout(board, options);
    // Asked before the board, since report() is what brings the first reading in.
    EXPECT_EQ(layout.report().source, "X11");
    EXPECT_EQ(board->current()->role(KEY_LEFTALT), ModifierRole::leftCommand);

    // Comes from a new client while the layout is live, so the change has to be noticed through
    // the server.
    server.setRulesNames("evdev\0pc105\0us\0\0ctrl:nocaps\0"s);
    EXPECT_TRUE(
        testing::spinUntil([&] { return capsRole(*board) == ModifierRole::leftControl; }, kChangeSeen));
    // The new options replace the old ones: Alt is Option again. No further wait is needed,
    // because the board takes a whole map at a time.
    EXPECT_EQ(board->current()->role(KEY_LEFTALT), ModifierRole::leftOption);
    EXPECT_EQ(layout.report().options, "ctrl:nocaps");
}

}  // namespace
}  // namespace corvantis
