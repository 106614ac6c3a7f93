#include "ActionRunner.h"

#include <QProcess>
#include <QTimer>
#include <stdexcept>

#include "ActionFailure.h"
#include "AudioOutput.h"
#include "BundledTool.h"
#include "EventPoster.h"
#include "InputSourceService.h"
#include "InputSources.h"
#include "Permissions.h"
#include "StandardShortcuts.h"
#include "Volume.h"

namespace corvantis {
namespace {

// A second press of a one-shot action within this time is a bounce, not a new request.
constexpr auto repeatGuard = std::chrono::milliseconds(250);

constexpr std::int64_t mediaKeyDown = 0x0A00;
constexpr std::int64_t mediaKeyUp = 0x0B00;
constexpr std::int64_t mediaPlay = 16;
constexpr std::int64_t mediaNext = 17;
constexpr std::int64_t mediaPrevious = 18;

const QString captureToolName = QStringLiteral("corvantis-capture");

// An area selection waits for the user, who may take a while, but a selector that hangs must not
// block screenshots for good; a full capture has no reason to take long.
constexpr auto areaCaptureLimit = std::chrono::minutes(5);
constexpr auto fullCaptureLimit = std::chrono::minutes(1);
// Between asking the tool to end (it takes its helpers with it) and killing it.
constexpr auto captureKillGrace = std::chrono::seconds(5);

QString titleOf(Action action) {
    const auto title = action.title();
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

void requireAccessibility(const Permissions& permissions, const char* message) {
    if (!permissions.accessibility()) {
        throw ActionFailure(QString::fromUtf8(message));
    }
}

const char* const shortcutsNeedAccessibility = "Accessibility permission is required to send shortcuts.";

}  // namespace

ActionRunner::ActionRunner(Services services, QObject* parent)
    : QObject(parent), services_(services), clock_([] { return std::chrono::steady_clock::now(); }) {}

ActionRunner::~ActionRunner() = default;

void ActionRunner::setClock(Clock clock) {
    clock_ = std::move(clock);
}

void ActionRunner::setCaptureToolPath(std::optional<QString> path) {
    captureOverride_ = std::move(path);
}

void ActionRunner::setCaptureLimit(std::optional<std::chrono::milliseconds> limit) {
    captureLimitOverride_ = limit;
}

std::optional<QString> ActionRunner::captureTool() {
    return BundledTool::find(captureToolName);
}

void ActionRunner::run(const Rule& rule, const Settings& settings) {
    if (throttled(rule)) {
        return;
    }
    // Recorded before the action runs, so a failing action is throttled like a working one.
    lastAction_[rule.id] = clock_();
    std::optional<QString> success;
    try {
        success = perform(rule, settings);
    } catch (const ActionFailure& failure) {
        notice(QString::fromStdString(rule.name) + QStringLiteral(": ") + failure.description());
        return;
    } catch (const std::exception& error) {
        notice(QString::fromStdString(rule.name) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return;
    }
    if (success) {
        notice(*success);
    }
}

bool ActionRunner::throttled(const Rule& rule) const {
    if (rule.action.repeats()) {
        return false;
    }
    const auto last = lastAction_.find(rule.id);
    return last != lastAction_.end() && clock_() - last->second < repeatGuard;
}

std::optional<QString> ActionRunner::perform(const Rule& rule, const Settings& settings) {
    const Action action = rule.action;
    switch (action) {
        case Action::brightnessUp:
        case Action::brightnessDown:
            if (display) {
                display->change(settings, action == Action::brightnessUp ? 1 : -1);
            }
            return std::nullopt;
        case Action::volumeUp:
            return Volume::change(services_.audio, static_cast<float>(settings.volumeStep / 100.0));
        case Action::volumeDown:
            return Volume::change(services_.audio, static_cast<float>(settings.volumeStep / -100.0));
        case Action::mute:
            Volume::mute(services_.audio);
            return QStringLiteral("Mute toggled");
        case Action::screenshotFull:
        case Action::screenshotArea:
            screenshot(action == Action::screenshotArea);
            return std::nullopt;
        case Action::inputToggle:
            InputSources::toggle(services_.inputSources, settings);
            return QStringLiteral("Input source switched");
        case Action::copy:
        case Action::paste:
        case Action::cut:
        case Action::undo:
        case Action::redo:
        case Action::selectAll:
        case Action::spotlight:
        case Action::missionControl:
        case Action::showDesktop:
            standardShortcut(action);
            return titleOf(action);
        case Action::playPause:
            mediaKey(mediaPlay);
            return titleOf(action);
        case Action::nextTrack:
            mediaKey(mediaNext);
            return titleOf(action);
        case Action::previousTrack:
            mediaKey(mediaPrevious);
            return titleOf(action);
        case Action::shortcut:
            if (!rule.output || rule.output->kind != Trigger::Kind::key) {
                throw ActionFailure(QStringLiteral("Record a target shortcut first."));
            }
            shortcut(rule.output->code, rule.output->modifiers);
            return titleOf(action);
    }
    return std::nullopt;
}

void ActionRunner::standardShortcut(Action action) {
    const auto chord = services_.shortcuts.chordFor(action);
    if (!chord) {
        requireAccessibility(services_.permissions, shortcutsNeedAccessibility);
        throw ActionFailure(QStringLiteral("Unable to create shortcut event."));
    }
    shortcut(chord->code, chord->flags);
}

void ActionRunner::shortcut(std::int64_t code, std::uint64_t flags) {
    requireAccessibility(services_.permissions, shortcutsNeedAccessibility);
    // A key-down that went out stays out: there is no taking it back.
    for (bool down : {true, false}) {
        if (!services_.poster.postKey(code, down, flags)) {
            throw ActionFailure(QStringLiteral("Unable to create shortcut event."));
        }
    }
}

void ActionRunner::mediaKey(std::int64_t key) {
    requireAccessibility(services_.permissions, "Grant Accessibility to send media keys.");
    // An event the platform cannot build is skipped: the press simply has no effect.
    services_.poster.postMedia(key * 65536 + mediaKeyDown);
    services_.poster.postMedia(key * 65536 + mediaKeyUp);
}

void ActionRunner::screenshot(bool area) {
    if (screenshotBusy_) {
        throw ActionFailure(
            QStringLiteral("A screenshot is already in progress. Escape cancels area selection."));
    }
    if (!services_.permissions.screenRecording()) {
        throw ActionFailure(
            QStringLiteral("Grant Screen Recording in Setup before using screenshot actions. Restart the app "
                           "if the desktop requests it."));
    }
    const QString program = captureOverride_.value_or(BundledTool::expectedPath(captureToolName));
    if (!BundledTool::usable(program)) {
        throw std::runtime_error("The screen capture tool is missing: " + program.toStdString());
    }
    setScreenshotBusy(true);
    auto* process = new QProcess(this);
    const QStringList arguments =
        area ? QStringList{QStringLiteral("-i"), QStringLiteral("-c"), QStringLiteral("-x")}
             : QStringList{QStringLiteral("-c"), QStringLiteral("-x")};
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Queued, so the closing notice is always sent from the event loop and never from inside start().
    connect(
        process, &QProcess::finished, this,
        [this, process](int exitCode, QProcess::ExitStatus status) {
            process->deleteLater();
            captureFinished(status == QProcess::NormalExit && exitCode == 0);
        },
        Qt::QueuedConnection);
    process->start();
    if (!process->waitForStarted()) {
        const QString error = process->errorString();
        delete process;
        setScreenshotBusy(false);
        throw std::runtime_error(error.toStdString());
    }
    const std::chrono::milliseconds limit = captureLimitOverride_.value_or(
        area ? std::chrono::milliseconds(areaCaptureLimit) : std::chrono::milliseconds(fullCaptureLimit));
    QTimer::singleShot(limit, process, [process] {
        process->terminate();
        QTimer::singleShot(captureKillGrace, process, [process] { process->kill(); });
    });
    notice(area ? QStringLiteral("Drag to select an area · Escape cancels")
                : QStringLiteral("Capturing screen to clipboard…"));
}

void ActionRunner::captureFinished(bool succeeded) {
    setScreenshotBusy(false);
    notice(succeeded
               ? QStringLiteral(
                     "Screenshot command finished. Completed captures are on the clipboard; Escape cancels "
                     "area capture.")
               : QStringLiteral("Screenshot failed or was cancelled. Check Screen Recording permission."));
}

void ActionRunner::setScreenshotBusy(bool busy) {
    if (screenshotBusy_ == busy) {
        return;
    }
    screenshotBusy_ = busy;
    emit screenshotBusyChanged(busy);
}

}  // namespace corvantis
