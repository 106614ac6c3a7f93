/*
 * Registers, inspects and removes a login entry inside a temporary configuration folder, with
 * small executable scripts standing in for the installed program. The fixture points
 * XDG_CONFIG_HOME at that folder before a test body runs, so the class under test and the helpers
 * meet at one path, config/autostart/corvantis.desktop. Tests either let registerItem write the
 * entry or write it by hand, then ask status what it makes of the file. That file is the state the
 * objects share: a second object sees what the first one registered.
 */
#include "desktop/XdgLoginItems.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "desktop/DesktopEntryExec.h"

namespace corvantis {
namespace {

class XdgLoginItemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        // This has to happen before an entry is read or written, or the tests would work on the
        // autostart folder of the user running them.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
        // A program path that needs every kind of quoting an autostart entry has ("%" aside, below).
        program_ = makeProgram(R"(my apps/Cor$van`tis "100" \edition)");
    }

    void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfigHome_); }

    // Creates missing parent folders, so a relative path may name new ones, and returns the path
    // in the file system's own encoding.
    std::filesystem::path makeProgram(const QString& relative) {
        const QString path = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // A newly written file has no execute bit, and without it the script would not be a
        // program that can be started.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return QFile::encodeName(path).toStdString();
    }

    QString entryPath() const { return dir_.filePath("config/autostart/corvantis.desktop"); }

    // Truncating lets a test write several entries one after another without remains of a longer
    // one.
    void writeEntry(const QByteArray& text) {
        QDir().mkpath(dir_.filePath("config/autostart"));
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir dir_;
    QByteArray oldConfigHome_;
    std::filesystem::path program_;
};

TEST_F(XdgLoginItemsTest, RegisterWritesAnEntryThatStartsThisProgram) {
    XdgLoginItems items(program_);
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(XdgLoginItems::entryFile(), QFile::encodeName(entryPath()).toStdString());

    ASSERT_EQ(items.registerItem(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);
    // A newly made object reports the same status, so the answer comes from the file and not from
    // something the first object remembered.
    EXPECT_EQ(XdgLoginItems(program_).status(), LoginItemStatus::enabled);

    QFile file(entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    // Takes what follows the first "\nExec=" and cuts it at the next line end. The leading newline
    // matters: a search for "Exec=" alone would also match inside "TryExec=".
    const auto exec = text.section("\nExec=", 1).section('\n', 0, 0).toStdString();
    // Reading the program back must undo the quoting exactly, for a path with spaces, a dollar
    // sign, a backtick, double quotes and a backslash.
    EXPECT_EQ(DesktopEntryExec::program(exec), program_.string());
    // Nothing but the entry itself is left in the folder (the write goes through a temporary file).
    EXPECT_EQ(QDir(dir_.filePath("config/autostart")).entryList(QDir::Files),
              QStringList{"corvantis.desktop"});
}

// sway and other bare compositors start only what their own configuration names: the switch says so.
TEST_F(XdgLoginItemsTest, ASessionWithoutAutostartIsToldAboutWhileTheEntryStays) {
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qputenv("XDG_CURRENT_DESKTOP", "sway");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    XdgLoginItems items(program_);
    // A returned text does not have to mean that nothing was written: here it is a note, and the
    // entry is in place all the same.
    const auto note = items.registerItem();
    // The variables are put back before the first assertion, since a failed ASSERT leaves the
    // function at once. A null value means the variable was unset, which is not the same as set
    // but empty.
    desktop.isNull() ? qunsetenv("XDG_CURRENT_DESKTOP") : qputenv("XDG_CURRENT_DESKTOP", desktop);
    wayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland);
    ASSERT_TRUE(note.has_value());
    EXPECT_NE(note->find("sway does not start autostart entries by itself"), std::string::npos) << *note;
    EXPECT_EQ(items.status(), LoginItemStatus::enabled) << "the entry serves a later login in a full desktop";
}

TEST_F(XdgLoginItemsTest, UnregisterRemovesTheEntryAndIsHarmlessWithoutOne) {
    XdgLoginItems items(program_);
    ASSERT_EQ(items.registerItem(), std::nullopt);
    EXPECT_EQ(items.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    // With the file already gone, removing it again counts as success.
    EXPECT_EQ(items.unregisterItem(), std::nullopt);
}

TEST_F(XdgLoginItemsTest, StatusFollowsTheEntryOnDisk) {
    // An entry that is switched off gives notRegistered, even though its program, sh, can be
    // found. One that is switched on but names no program that can be found gives notFound, and an
    // Exec line in another group does not count.
    const std::pair<QByteArray, LoginItemStatus> table[] = {
        {"[Desktop Entry]\nExec=sh -c true\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nExec = \"" + QFile::encodeName(dir_.filePath("missing")) + "\"\n",
         LoginItemStatus::notFound},
        {"[Desktop Entry]\nExec=no-such-program-anywhere\n", LoginItemStatus::notFound},
        {"[Desktop Entry]\nName=Corvantis\n", LoginItemStatus::notFound},
        {"[Desktop Entry]\nExec=\"/unterminated\n", LoginItemStatus::notFound},
        {"[Other Group]\nExec=sh\n", LoginItemStatus::notFound},
        {"[Desktop Entry]\nExec=sh\nHidden=true\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=sh\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
    };
    for (const auto& [text, expected] : table) {
        writeEntry(text);
        // The entries never name program_, yet the first row is enabled. Status judges the program
        // in the entry, not the one this object would register.
        EXPECT_EQ(XdgLoginItems(program_).status(), expected) << text.toStdString();
    }
}

TEST_F(XdgLoginItemsTest, EntryWhoseProgramWasRemovedIsNotFoundUntilRegisteredAgain) {
    XdgLoginItems items(program_);
    ASSERT_EQ(items.registerItem(), std::nullopt);
    // Only the script goes; the entry stays and now points at nothing.
    ASSERT_TRUE(QFile::remove(QFile::decodeName(program_.c_str())));
    EXPECT_EQ(items.status(), LoginItemStatus::notFound);

    const auto moved = makeProgram("elsewhere/corvantis");
    XdgLoginItems again(moved);
    // Registering from the new place replaces the stale entry at the same path, so the old one
    // need not be removed first.
    EXPECT_EQ(again.registerItem(), std::nullopt);
    EXPECT_EQ(again.status(), LoginItemStatus::enabled);
}

// GLib looks the program up before it turns "%%" into "%", so it never finds such a path.
TEST_F(XdgLoginItemsTest, AProgramPathWithAPercentSignIsNeverReportedAsStartingAtLogin) {
    const auto program = makeProgram("100% apps/corvantis");
    XdgLoginItems items(program);
    const auto failure = items.registerItem();
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("%"), std::string::npos) << *failure;
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);

    // Writes by hand the entry that registerItem refused to write. The program does exist on disk,
    // so notFound comes from the percent sign in its path alone.
    writeEntry("[Desktop Entry]\nExec=" + QByteArray::fromStdString(*DesktopEntryExec::forProgram(program)) +
               "\n");
    EXPECT_EQ(items.status(), LoginItemStatus::notFound);
}

TEST_F(XdgLoginItemsTest, AFifoInPlaceOfTheEntryIsReadWithoutWaiting) {
    QDir().mkpath(dir_.filePath("config/autostart"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
    // plain open in status would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(entryPath()).constData(), 0600), 0);
    EXPECT_EQ(XdgLoginItems(program_).status(), LoginItemStatus::notFound);
}

TEST_F(XdgLoginItemsTest, RegisterOverwritesAnEntryTheDesktopWasToldToSkip) {
    // The same text gives notRegistered in the table above, so enabled afterwards shows that the
    // Hidden line did not survive.
    writeEntry("[Desktop Entry]\nExec=sh\nHidden=true\n");
    XdgLoginItems items(program_);
    ASSERT_EQ(items.registerItem(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);
}

TEST_F(XdgLoginItemsTest, SettingsOpenTheAutostartFolderMadeIfMissing) {
    std::vector<QUrl> opened;
    // The callback records the URL in place of opening a file manager. Nothing has created the
    // autostart folder at this point, so openSettings has to do it.
    EXPECT_TRUE(XdgLoginItems(program_, [&opened](const QUrl& url) {
                    opened.push_back(url);
                    return true;
                }).openSettings());
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(dir_.filePath("config/autostart"))});
    EXPECT_TRUE(QFileInfo(dir_.filePath("config/autostart")).isDir());
}

TEST_F(XdgLoginItemsTest, FailuresAreDescribedAndWriteNothing) {
    EXPECT_NE(XdgLoginItems(dir_.filePath("not-there").toStdString()).registerItem(), std::nullopt);
    EXPECT_NE(XdgLoginItems("relative/corvantis").registerItem(), std::nullopt);
    // This program exists and is executable, so the line break in its name is the sole ground for
    // refusal: it would split the Exec line in two.
    EXPECT_NE(XdgLoginItems(makeProgram("line\nbreak")).registerItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(entryPath()));

    // A configuration folder that is a file cannot take the autostart folder.
    QFile blocker(dir_.filePath("config"));
    // Opening creates a plain file named config. That works only if the refused registrations
    // above left no folder of that name behind.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto error = XdgLoginItems(program_).registerItem();
    ASSERT_NE(error, std::nullopt);
    EXPECT_FALSE(error->empty());
}

}  // namespace
}  // namespace corvantis
