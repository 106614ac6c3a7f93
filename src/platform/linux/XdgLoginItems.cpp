#include "XdgLoginItems.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <system_error>

#include "DesktopEntryExec.h"

namespace corvantis {

namespace {

std::filesystem::path toPath(const QString& path) {
    // File names go through Qt's file-name encoding in both directions, so the path holds the
    // bytes the file system uses.
    return QFile::encodeName(path).toStdString();
}

QString toQString(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

std::filesystem::path runningProgram() {
    // applicationFilePath() needs an application object; without one the kernel's link to the
    // executable serves. If that link cannot be read the path is empty, which registerItem()
    // refuses.
    if (QCoreApplication::instance() != nullptr) {
        return toPath(QCoreApplication::applicationFilePath());
    }
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool isProgram(const QString& path) {
    const QFileInfo info(path);
    // Folders often carry the execute bit too, hence the test for a file. QFileInfo follows links,
    // so a link to a program passes and a dangling one does not.
    return info.isFile() && info.isExecutable();
}

// Where an Exec program resolves to: itself when it has a folder part, else found on PATH.
QString resolve(const std::string& program) {
    // A bare "corvantis" is searched for, "/opt/corvantis" is returned as it is. A failed search
    // gives an empty string, which isProgram() turns down.
    const QString path = QFile::decodeName(program.c_str());
    return path.contains('/') ? path : QStandardPaths::findExecutable(path);
}

// The keys of the [Desktop Entry] group, with blanks around "=" dropped.
struct AutostartEntry {
    std::optional<std::string> exec;
    bool skipped = false;
};

AutostartEntry readEntry(QFile& file) {
    AutostartEntry entry;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const auto equals = line.indexOf('=');
        if (!inMainGroup || line.startsWith('#') || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec")) {
            entry.exec = value.toStdString();
        } else if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
                   (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))) {
            entry.skipped = true;
        }
    }
    return entry;
}

}  // namespace

XdgLoginItems::XdgLoginItems() : XdgLoginItems(runningProgram()) {}

XdgLoginItems::XdgLoginItems(std::filesystem::path program, UrlOpener openUrl)
    : program_(std::move(program)), openUrl_(std::move(openUrl)) {
    // Tests the member, since the parameter has just been moved from.
    if (!openUrl_) {
        openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
}

std::filesystem::path XdgLoginItems::autostartFolder() {
    // Usually ~/.config/autostart, or the same folder under XDG_CONFIG_HOME when that is set.
    return toPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) / "autostart";
}

std::filesystem::path XdgLoginItems::entryFile() {
    return autostartFolder() / "corvantis.desktop";
}

LoginItemStatus XdgLoginItems::status() {
    QFile file(toQString(entryFile()));
    if (!file.exists()) {
        return LoginItemStatus::notRegistered;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return LoginItemStatus::notFound;
    }
    const AutostartEntry entry = readEntry(file);
    if (entry.skipped) {
        return LoginItemStatus::notRegistered;
    }
    const auto program = entry.exec ? DesktopEntryExec::program(*entry.exec) : std::nullopt;
    if (!program || program->empty() || !isProgram(resolve(*program))) {
        return LoginItemStatus::notFound;
    }
    return LoginItemStatus::enabled;
}

std::optional<std::string> XdgLoginItems::registerItem() {
    const QString program = toQString(program_);
    if (program_.empty() || !program_.is_absolute() || !isProgram(program)) {
        return "Corvantis cannot find its own program file (" + program_.string() + ") to start at login.";
    }
    const auto exec = DesktopEntryExec::forProgram(program_.string());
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
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit()) {
        return "Could not write the autostart entry: " + file.errorString().toStdString();
    }
    return std::nullopt;
}

std::optional<std::string> XdgLoginItems::unregisterItem() {
    QFile file(toQString(entryFile()));
    // An entry that is already absent counts as success, so a second call does no harm.
    if (file.exists() && !file.remove()) {
        return "Could not remove the autostart entry: " + file.errorString().toStdString();
    }
    return std::nullopt;
}

void XdgLoginItems::openSettings() {
    const QString folder = toQString(autostartFolder());
    // Creates the folder first, as it may not exist before the first registration and the file
    // manager needs something to open.
    QDir().mkpath(folder);
    openUrl_(QUrl::fromLocalFile(folder));
}

}  // namespace corvantis
