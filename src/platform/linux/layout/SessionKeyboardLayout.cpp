#include "layout/SessionKeyboardLayout.h"

#include <libevdev/libevdev.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <exception>
#include <filesystem>

#include "ConfigFile.h"
#include "input/KeyTranslation.h"
#include "layout/X11LayoutProperty.h"
#include "layout/XkbModifierRoles.h"
#include "layout/XkbNameSources.h"

namespace corvantis {
namespace {

const std::string kGnomeSchema = "org.gnome.desktop.input-sources";
// Far more than any keyboard settings file; anything larger is not one.
constexpr std::size_t kMaxSettingsFileBytes = 256 * 1024;
// gsettings answers at once; a loaded machine may take a moment to start it.
constexpr std::chrono::seconds kGnomeReadLimit{5};
constexpr std::chrono::milliseconds kToolKillGrace{500};

std::string keyName(unsigned evdevCode) {
    const char* name = libevdev_event_code_get_name(EV_KEY, evdevCode);
    std::string_view text = name ? name : "";
    if (text.starts_with("KEY_"))
        text.remove_prefix(4);
    return text.empty() ? std::to_string(evdevCode) : std::string(text);
}

// Every key the tap routes that is a modifier or lock by position or by the layout.
std::vector<std::pair<std::string, std::string>> describe(const ModifierRoleMap& roles) {
    std::vector<std::pair<std::string, std::string>> described;
    const ModifierRoleMap& positional = ModifierRoleMap::positional();
    for (const auto& row : KeyTranslation::keyTable()) {
        const ModifierRole role = roles.role(row.evdev);
        if (role == ModifierRole::none && positional.role(row.evdev) == ModifierRole::none)
            continue;
        described.emplace_back(keyName(row.evdev), role == ModifierRole::none
                                                       ? std::string("no modifier")
                                                       : std::string(ModifierRoles::name(role)));
    }
    return described;
}

using Reading = SessionKeyboardLayout::Reading;

struct FileText {
    std::optional<std::string> text;
    // Why a file that is there could not be read; empty when it is simply missing.
    std::string problem;
};

// Regular files only, and only so much: a FIFO or a device in the file's place is refused at once.
FileText readSettingsFile(const QString& path) {
    const std::filesystem::path file = path.toStdString();
    try {
        return {ConfigFile::readBytes(file, kMaxSettingsFileBytes), {}};
    } catch (const std::exception& error) {
        std::error_code ignored;
        const bool there =
            std::filesystem::symlink_status(file, ignored).type() != std::filesystem::file_type::not_found;
        return {std::nullopt, there ? error.what() : std::string()};
    }
}

std::string withNote(std::string source, const std::string& note) {
    return note.empty() ? source : source + "; " + note;
}

Reading defaultsReading(const QString& path, const std::string& note) {
    const FileText file = readSettingsFile(path);
    if (!file.text)
        return {withNote("default", file.problem.empty() ? note : file.problem), {}};
    return {withNote(path.toStdString(), note), XkbNameSources::fromKeyboardDefaults(*file.text)};
}

ToolRequest gsettings(std::vector<std::string> arguments, std::chrono::milliseconds limit) {
    ToolRequest request;
    request.program = "gsettings";
    request.arguments = std::move(arguments);
    request.timeLimit = limit;
    request.killGrace = kToolKillGrace;
    request.errors = ToolRequest::Errors::discarded;
    return request;
}

Reading readGnome(const SessionKeyboardLayoutOptions& options, ToolRunner& tools, const std::string& note) {
    const ToolResult result = tools.run(gsettings({"list-recursively", kGnomeSchema}, kGnomeReadLimit));
    if (!result.succeeded()) {
        // Without the tool there is no GNOME to ask: the system's layout is all there is.
        const std::string why = result.launched ? "gsettings: " + result.reason() : std::string();
        return defaultsReading(options.defaultsFile, why.empty() ? note : why);
    }
    Reading reading{withNote("GNOME", note), XkbNameSources::fromGnomeSettings(result.output)};
    // With no layout among its sources, GNOME uses the system's.
    if (reading.names.layout.empty()) {
        const XkbNames system = defaultsReading(options.defaultsFile, {}).names;
        reading.names.model = system.model;
        reading.names.layout = system.layout;
        reading.names.variant = system.variant;
    }
    return reading;
}

Reading readKde(const SessionKeyboardLayoutOptions& options) {
    const FileText file = readSettingsFile(options.kdeConfig);
    if (file.text) {
        if (auto names = XkbNameSources::fromKdeConfig(*file.text))
            return {"KDE", *names};
    }
    return defaultsReading(options.defaultsFile, file.problem);
}

// On a worker thread: everything here may wait on the disk or on a tool.
Reading readSource(const SessionKeyboardLayoutOptions& options, ToolRunner& tools,
                   const std::string& gnomeNote) {
    if (options.defaultsFileOnly)
        return defaultsReading(options.defaultsFile, {});
    if (options.gnome)
        return readGnome(options, tools, gnomeNote);
    if (!options.kdeConfig.isEmpty())
        return readKde(options);
    return defaultsReading(options.defaultsFile, {});
}

}  // namespace

SessionKeyboardLayoutOptions SessionKeyboardLayoutOptions::fromEnvironment() {
    SessionKeyboardLayoutOptions options;
    const QByteArray only = qgetenv("CORVANTIS_KEYBOARD_DEFAULTS");
    if (!only.isEmpty()) {
        options.defaultsFile = QString::fromLocal8Bit(only);
        options.defaultsFileOnly = true;
        return options;
    }
    const QByteArray sessionType = qgetenv("XDG_SESSION_TYPE");
    const bool x11 =
        sessionType == "x11" || (sessionType.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (x11)
        options.x11Display = qgetenv("DISPLAY");
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    const auto desktops = desktop.split(QLatin1Char(':'));
    options.gnome = desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
    if (desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive)) {
        options.kdeConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/kxkbrc");
    }
    return options;
}

SessionKeyboardLayout::SessionKeyboardLayout(std::shared_ptr<ModifierRoleBoard> board,
                                             SessionKeyboardLayoutOptions options, QObject* parent)
    : QObject(parent), board_(std::move(board)), options_(std::move(options)) {}

void SessionKeyboardLayout::start() {
    if (started_)
        return;
    started_ = true;
    if (!options_.defaultsFileOnly) {
        if (!options_.x11Display.isEmpty()) {
            x11_ = new X11LayoutProperty(options_.x11Display, this);
            connect(x11_, &X11LayoutProperty::changed, this, &SessionKeyboardLayout::reread);
        }
        if (options_.gnome)
            watchGnome();
    }
    watchFiles();
    reread();
}

SessionKeyboardLayout::~SessionKeyboardLayout() {
    gnomeMonitor_.reset();
    tools_.endAll();
    // The reading and the compile name this object when they are done.
    if (reading_.valid())
        reading_.wait();
    if (compile_.valid())
        compile_.wait();
}

// Each change of the input sources prints a line; a burst of them makes one reading.
void SessionKeyboardLayout::watchGnome() {
    auto output = [this, changed = gnomeChanged_](std::string_view) {
        if (changed->exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                gnomeChanged_->store(false);
                reread();
            },
            Qt::QueuedConnection);
    };
    auto ended = [this](const ToolResult& result) {
        if (!result.launched || result.end == ToolEnd::stopped)
            return;
        const std::string note = "changes are no longer followed: gsettings: " + result.reason();
        QMetaObject::invokeMethod(
            this,
            [this, note] {
                gnomeNote_ = note;
                reread();
            },
            Qt::QueuedConnection);
    };
    gnomeMonitor_ = tools_.watch(gsettings({"monitor", kGnomeSchema}, ToolRequest::untilStopped),
                                 std::move(output), std::move(ended));
}

// Editors and settings tools replace the files rather than write them: the folders are watched too.
void SessionKeyboardLayout::watchFiles() {
    files_ = new QFileSystemWatcher(this);
    QStringList paths{options_.defaultsFile};
    if (!options_.kdeConfig.isEmpty() && !options_.defaultsFileOnly)
        paths << options_.kdeConfig;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        files_->addPath(file.absolutePath());
        if (file.exists())
            files_->addPath(file.absoluteFilePath());
    }
    auto changed = [this](const QString&) {
        watchFiles();
        reread();
    };
    connect(files_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(files_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void SessionKeyboardLayout::reread() {
    if (!options_.defaultsFileOnly && x11_) {
        if (auto names = x11_->read()) {
            ++generation_;
            apply("X11", *names);
            return;
        }
    }
    startReading();
}

void SessionKeyboardLayout::startReading() {
    if (reading_.valid()) {
        readAgain_ = true;  // the reading under way may have missed the change
        return;
    }
    readingGeneration_ = ++generation_;
    reading_ = std::async(std::launch::async,
                          [this, options = options_, note = gnomeNote_, started = readingGeneration_] {
                              Reading reading = readSource(options, tools_, note);
                              QMetaObject::invokeMethod(
                                  this, [this, started] { readingDone(started); }, Qt::QueuedConnection);
                              return reading;
                          });
}

// The worker says so just before it returns, so its future may not be ready yet when this runs:
// waiting for that reading costs only its return. A reading that report() took already, or one
// started after it, is not this one.
void SessionKeyboardLayout::readingDone(unsigned started) {
    if (reading_.valid() && started == readingGeneration_)
        takeReading();
}

void SessionKeyboardLayout::takeReading() {
    if (!reading_.valid())
        return;
    const Reading reading = reading_.get();
    if (readingGeneration_ == generation_)
        apply(reading.source, reading.names);
    if (std::exchange(readAgain_, false))
        startReading();
}

void SessionKeyboardLayout::apply(const std::string& source, const XkbNames& names) {
    if (applied_ && source == source_ && names == names_)
        return;
    if (compile_.valid())
        report_ = compile_.get();
    applied_ = true;
    source_ = source;
    names_ = names;
    compile_ = std::async(std::launch::async, [this, board = board_, source, names] {
        const auto roles = XkbModifierRoles::derive(names);
        const ModifierRoleMap& used = roles ? *roles : ModifierRoleMap::positional();
        board->publish(std::make_shared<const ModifierRoleMap>(used));
        QMetaObject::invokeMethod(this, &SessionKeyboardLayout::compiled, Qt::QueuedConnection);
        return Report{source,        names.rules,   names.model,       names.layout,
                      names.variant, names.options, roles.has_value(), describe(used)};
    });
}

void SessionKeyboardLayout::settle() {
    while (reading_.valid())
        takeReading();
    if (compile_.valid())
        report_ = compile_.get();
}

SessionKeyboardLayout::Report SessionKeyboardLayout::report() {
    start();
    settle();
    return report_;
}

// Also when report() took the result first: whoever follows the layout learns of the change here.
void SessionKeyboardLayout::compiled() {
    if (compile_.valid())
        report_ = compile_.get();
    if (changed_)
        changed_();
}

}  // namespace corvantis
