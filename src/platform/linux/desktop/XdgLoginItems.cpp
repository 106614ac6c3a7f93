/*
 * Starts the program at login through a desktop file in the user's autostart folder, and tells
 * whether the entry there would work. The file is the only record: status() reads and judges it
 * afresh on each call, and registerItem() uses status() to check what it has just written. Parsing
 * is limited to the few keys that decide whether a session starts the entry, and the program is
 * looked up as the session would do it.
 */
#include "desktop/XdgLoginItems.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <exception>
#include <system_error>

#include "ConfigFile.h"
#include "desktop/DesktopEntryExec.h"
#include "desktop/DesktopSession.h"

namespace corvantis {

namespace {

constexpr std::size_t maxEntryBytes = 64 * 1024;

std::filesystem::path toPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString toQString(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

std::filesystem::path runningProgram() {
    // applicationFilePath() needs the application object. Before that exists, the kernel's link to
    // the running file is used; if it cannot be read the path is empty, which registerItem()
    // refuses.
    if (QCoreApplication::instance() != nullptr) {
        return toPath(QCoreApplication::applicationFilePath());
    }
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool isProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Where an Exec program resolves to: itself when it has a folder part, else found on PATH.
QString resolve(const std::string& program) {
    const QString path = QFile::decodeName(program.c_str());
    // A name not found on PATH gives an empty string, which isProgram() turns down.
    return path.contains('/') ? path : QStandardPaths::findExecutable(path);
}

// The keys of the [Desktop Entry] group, with blanks around "=" dropped.
struct AutostartEntry {
    std::optional<std::string> exec;
    bool skipped = false;
};

AutostartEntry readEntry(const std::string& text) {
    AutostartEntry entry;
    bool inMainGroup = false;
    for (const QString& rawLine : QString::fromStdString(text).split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Other groups, such as "[Desktop Action new]", may hold an Exec of their own, which
            // must not replace the main one.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const auto equals = line.indexOf('=');
        // A comment may contain "=", as in "#Exec=old", so it has to be ruled out before the line
        // is split.
        if (!inMainGroup || line.startsWith('#') || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec")) {
            // A repeated Exec replaces the earlier one, while `skipped` stays set once a line has
            // set it.
            entry.exec = value.toStdString();
        } else if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
                   (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))) {
            entry.skipped = true;
        }
    }
    return entry;
}

// GLib, which starts the autostart entries of most sessions, looks the program up before it expands the
// "%%" of the Exec key: a program whose path holds "%" is looked for under a name with "%%" and not found.
std::string asSessionLooksItUp(const std::string& program) {
    std::string looked;
    // "/opt/50%/app" becomes "/opt/50%%/app".
    for (char c : program) {
        looked += c;
        if (c == '%') {
            looked += '%';
        }
    }
    return looked;
}

}  // namespace

XdgLoginItems::XdgLoginItems() : XdgLoginItems(runningProgram()) {}

XdgLoginItems::XdgLoginItems(std::filesystem::path program, UrlOpener openUrl)
    : program_(std::move(program)), openUrl_(std::move(openUrl)) {
    // An empty opener stands for the desktop's own way of opening a folder; a caller can pass
    // another one to replace it.
    if (!openUrl_) {
        openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
}

std::filesystem::path XdgLoginItems::autostartFolder() {
    return toPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) / "autostart";
}

std::filesystem::path XdgLoginItems::entryFile() {
    return autostartFolder() / "corvantis.desktop";
}

LoginItemStatus XdgLoginItems::status() {
    std::error_code error;
    // The link itself is examined, not its target, so a link to a missing file does not count as
    // "no entry" here.
    if (std::filesystem::symlink_status(entryFile(), error).type() == std::filesystem::file_type::not_found) {
        return LoginItemStatus::notRegistered;
    }
    std::string text;
    try {
        // Never blocks: anything but a regular file (a FIFO) is refused, as is an entry of absurd size.
        text = ConfigFile::readBytes(entryFile(), maxEntryBytes);
    } catch (const std::exception&) {
        return LoginItemStatus::notFound;
    }
    const AutostartEntry entry = readEntry(text);
    // Checked before the program, so an entry the user switched off counts as not registered even
    // if its program is gone.
    if (entry.skipped) {
        return LoginItemStatus::notRegistered;
    }
    const auto program = entry.exec ? DesktopEntryExec::program(*entry.exec) : std::nullopt;
    // The entry counts only if its program can be found now: after the program file is moved or
    // deleted, the same entry gives notFound.
    if (!program || program->empty() || !isProgram(resolve(asSessionLooksItUp(*program)))) {
        return LoginItemStatus::notFound;
    }
    return LoginItemStatus::enabled;
}

std::optional<std::string> XdgLoginItems::registerItem() {
    const QString program = toQString(program_);
    // A relative path could pass isProgram() from the current folder, but the session may start
    // the entry from another one, so only absolute paths are accepted.
    if (program_.empty() || !program_.is_absolute() || !isProgram(program)) {
        return "Corvantis cannot find its own program file (" + program_.string() + ") to start at login.";
    }
    const auto exec = DesktopEntryExec::forProgram(program_.string());
    // Tested before `exec`, so such a path gets the message that tells the user what to do,
    // whatever forProgram() returned.
    if (program_.string().find('%') != std::string::npos) {
        return "The session cannot start a program whose path contains \"%\" (" + program_.string() +
               ") at login; move Corvantis to a folder without it.";
    }
    if (!exec) {
        return "The program path " + program_.string() + " cannot be written into an autostart entry.";
    }
    const QString folder = toQString(autostartFolder());
    if (!QDir().mkpath(folder)) {
        return "Could not create the autostart folder " + folder.toStdString() + ".";
    }
    // Written whole or not at all, so a crash never leaves the desktop half an entry.
    QSaveFile file(toQString(entryFile()));
    if (!file.open(QIODevice::WriteOnly)) {
        return "Could not write the autostart entry: " + file.errorString().toStdString();
    }
    const std::string text =
        "[Desktop Entry]\nType=Application\nName=Corvantis\n"
        "Comment=Keyboard remapper and hot-key utility\nExec=" +
        *exec + "\nIcon=corvantis\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    // A short write counts as a failure too. Nothing has replaced the real file yet, so an earlier
    // entry stays as it was.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return "Could not write the autostart entry: " + file.errorString().toStdString();
    }
    // Only this call puts the new text in place of entryFile(); buffered write errors also show up
    // here.
    if (!file.commit()) {
        return "Could not write the autostart entry: " + file.errorString().toStdString();
    }
    // Read back the way the session will read it: an entry it would not start is not left claiming to.
    if (status() != LoginItemStatus::enabled) {
        // By now an earlier entry has been replaced, so after this removal none is left.
        QFile::remove(toQString(entryFile()));
        return "The autostart entry was written but the session would not start it from " +
               entryFile().string() + "; it was removed again.";
    }
    const DesktopSession session = DesktopSession::current();
    // Here the text returned is advice rather than a failed write: the entry stays in place, and
    // status() goes on judging it by its file alone.
    if (!session.startsXdgAutostart()) {
        return "The autostart entry is written, but " + session.name().toStdString() +
               " does not start autostart entries by itself: add Corvantis (" + program_.string() +
               ") to its own start-up configuration, or run an autostart runner such as dex from it.";
    }
    return std::nullopt;
}

std::optional<std::string> XdgLoginItems::unregisterItem() {
    QFile file(toQString(entryFile()));
    // No entry means nothing to do, which counts as success, so the call can be repeated.
    if (file.exists() && !file.remove()) {
        return "Could not remove the autostart entry: " + file.errorString().toStdString();
    }
    return std::nullopt;
}

bool XdgLoginItems::openSettings() {
    const QString folder = toQString(autostartFolder());
    // The folder may not exist before the first registration, and a file manager needs one to
    // show. The result is not checked; what the opener returns decides.
    QDir().mkpath(folder);
    return openUrl_(QUrl::fromLocalFile(folder));
}

bool XdgLoginItems::sessionStartsItems() const {
    return DesktopSession::current().startsXdgAutostart();
}

}  // namespace corvantis
