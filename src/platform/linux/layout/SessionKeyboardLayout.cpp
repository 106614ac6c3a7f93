#include "layout/SessionKeyboardLayout.h"

#include <libevdev/libevdev.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>

#include "input/KeyTranslation.h"
#include "layout/X11LayoutProperty.h"
#include "layout/XkbModifierRoles.h"
#include "layout/XkbNameSources.h"

namespace corvantis {
namespace {

const QString kGnomeSchema = QStringLiteral("org.gnome.desktop.input-sources");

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
        if (options_.gnome) {
            // Each change of the input sources prints a line.
            gnomeMonitor_ = new QProcess(this);
            connect(gnomeMonitor_, &QProcess::readyReadStandardOutput, this, [this] {
                gnomeMonitor_->readAllStandardOutput();
                reread();
            });
            gnomeMonitor_->start(QStringLiteral("gsettings"), {QStringLiteral("monitor"), kGnomeSchema});
        }
    }
    watchFiles();
    reread();
}

SessionKeyboardLayout::~SessionKeyboardLayout() {
    // The compile names this object when it is done.
    if (compile_.valid())
        compile_.wait();
    for (QProcess* process : {gnomeRead_, gnomeMonitor_}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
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
    if (options_.defaultsFileOnly) {
        useDefaultsFile();
        return;
    }
    if (x11_) {
        if (auto names = x11_->read()) {
            apply("X11", *names);
            return;
        }
    }
    if (options_.gnome) {
        readGnome();
        return;
    }
    if (!options_.kdeConfig.isEmpty()) {
        QFile file(options_.kdeConfig);
        if (file.open(QIODevice::ReadOnly)) {
            if (auto names = XkbNameSources::fromKdeConfig(file.readAll().toStdString())) {
                apply("KDE", *names);
                return;
            }
        }
    }
    useDefaultsFile();
}

void SessionKeyboardLayout::readGnome() {
    if (gnomeRead_)
        return;  // the read under way sees the change too
    gnomeRead_ = new QProcess(this);
    connect(gnomeRead_, &QProcess::finished, this, &SessionKeyboardLayout::gnomeRead);
    connect(gnomeRead_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            gnomeRead();
    });
    gnomeRead_->start(QStringLiteral("gsettings"), {QStringLiteral("list-recursively"), kGnomeSchema});
}

void SessionKeyboardLayout::gnomeRead() {
    QProcess* process = std::exchange(gnomeRead_, nullptr);
    process->deleteLater();
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
        useDefaultsFile();
        return;
    }
    XkbNames names = XkbNameSources::fromGnomeSettings(process->readAllStandardOutput().toStdString());
    // With no layout among its sources, GNOME uses the system's.
    if (names.layout.empty()) {
        const XkbNames system = defaultsFileNames();
        names.model = system.model;
        names.layout = system.layout;
        names.variant = system.variant;
    }
    apply("GNOME", names);
}

XkbNames SessionKeyboardLayout::defaultsFileNames(bool* found) const {
    QFile file(options_.defaultsFile);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (found)
        *found = opened;
    return opened ? XkbNameSources::fromKeyboardDefaults(file.readAll().toStdString()) : XkbNames{};
}

void SessionKeyboardLayout::useDefaultsFile() {
    bool found = false;
    const XkbNames names = defaultsFileNames(&found);
    apply(found ? options_.defaultsFile.toStdString() : std::string("default"), names);
}

void SessionKeyboardLayout::apply(const std::string& source, const XkbNames& names) {
    if (applied_ && source == source_ && names == names_)
        return;
    settle();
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

void SessionKeyboardLayout::settle() const {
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
    settle();
    if (changed_)
        changed_();
}

}  // namespace corvantis
