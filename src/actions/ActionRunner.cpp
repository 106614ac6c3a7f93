/*
 * Turns a matched rule into a system action and reports how it went through `notice`. run() drops
 * bounces, then perform() acts directly, hands a job to the serial worker through submit(), or
 * starts a thread that waits for the capture tool. Both kinds of thread return their results as
 * queued calls, so the lane counters, `listing_` and `screenshotBusy_` change only on the runner's
 * own thread and need no lock. An action that finishes later gives run() no success text, since
 * its notice follows separately.
 */
#include "ActionRunner.h"

#include <QMetaObject>
#include <stdexcept>
#include <utility>

#include "ActionFailure.h"
#include "AudioOutput.h"
#include "BundledTool.h"
#include "EventPoster.h"
#include "InputSourceService.h"
#include "InputSources.h"
#include "Permissions.h"
#include "StandardShortcuts.h"
#include "ToolRunner.h"
#include "Volume.h"

namespace corvantis {
namespace {

// A second press of a one-shot action within this time is a bounce, not a new request.
constexpr auto repeatGuard = std::chrono::milliseconds(250);

// The low 16 bits of a media event carry the press or release code and the key number sits above
// them. For play, 16 * 65536 + 0x0A00 gives 0x100A00 for the press, and 0x100B00 is the release.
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
// The capture tool's exit status when the user cancelled; its failures end with a line that says why.
constexpr int captureCancelled = 4;
const std::string captureReasonPrefix = "corvantis-capture: ";

// The reason the capture tool gave last, or nothing.
QString captureReason(const std::string& output) {
    // Searching from the end picks the last reason when the tool printed several.
    const auto at = output.rfind(captureReasonPrefix);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + captureReasonPrefix.size();
    const auto end = output.find('\n', start);
    // Without a closing newline `end` is npos, and passing it on takes the rest of the output;
    // otherwise the length is the distance to the newline.
    return QString::fromUtf8(output.substr(start, end == std::string::npos ? end : end - start)).trimmed();
}

QString titleOf(Action action) {
    const auto title = action.title();
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// Throws rather than returning a flag, so a caller that runs it first posts nothing without the
// permission.
void requireAccessibility(const Permissions& permissions, const char* message) {
    if (!permissions.accessibility()) {
        throw ActionFailure(QString::fromUtf8(message));
    }
}

const char* const shortcutsNeedAccessibility = "Accessibility permission is required to send shortcuts.";

}  // namespace

ActionRunner::ActionRunner(Services services, QObject* parent)
    : QObject(parent), services_(services), clock_([] { return std::chrono::steady_clock::now(); }) {}

// A finished capture also stays joinable until someone joins it, and destroying a joinable
// std::thread ends the program. The tools are told to end before the join, which could otherwise
// wait for as long as the capture's time limit.
ActionRunner::~ActionRunner() {
    if (capture_.joinable()) {
        services_.tools.endAll();
        capture_.join();
    }
}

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
    // ActionFailure derives from std::exception, so its handler has to come first; it reports the
    // QString kept in the failure instead of what().
    try {
        success = perform(rule, settings);
    } catch (const ActionFailure& failure) {
        notice(failureOf(QString::fromStdString(rule.name), failure.description()));
        return;
    } catch (const std::exception& error) {
        notice(failureOf(QString::fromStdString(rule.name), QString::fromUtf8(error.what())));
        return;
    }
    if (success) {
        notice(Notice::info(*success));
    }
}

Notice ActionRunner::failureOf(const QString& ruleName, const QString& description) {
    return Notice::failure(ruleName + QStringLiteral(": ") + description);
}

bool ActionRunner::throttled(const Rule& rule) const {
    if (rule.action.repeats()) {
        return false;
    }
    const auto last = lastAction_.find(rule.id);
    // The guard counts from the last press that ran, because a dropped one never updates
    // `lastAction_`. After a run at 1000 ms, a press at 1200 is dropped and one at 1250 runs,
    // since 250 is not less than 250. A rule that has not run yet passes.
    return last != lastAction_.end() && clock_() - last->second < repeatGuard;
}

std::optional<QString> ActionRunner::perform(const Rule& rule, const Settings& settings) {
    const Action action = rule.action;
    switch (action) {
        case Action::brightnessUp:
        case Action::brightnessDown:
            // The QPointer turns null when the controller is destroyed, and the press then does
            // nothing.
            if (display) {
                display->change(settings, action == Action::brightnessUp ? 1 : -1);
            }
            return std::nullopt;
        case Action::volumeUp:
            // The setting is in percent and the lane works in fractions: a step of 5 becomes 0.05
            // here and -0.05 for volume down.
            submit(volumeLane, rule, settings, static_cast<float>(settings.volumeStep / 100.0));
            return std::nullopt;
        case Action::volumeDown:
            submit(volumeLane, rule, settings, static_cast<float>(settings.volumeStep / -100.0));
            return std::nullopt;
        case Action::mute:
            submit(muteLane, rule, settings, 1);
            return std::nullopt;
        case Action::screenshotFull:
        case Action::screenshotArea:
            screenshot(action == Action::screenshotArea);
            return std::nullopt;
        case Action::inputToggle:
            submit(inputLane, rule, settings, 1);
            return std::nullopt;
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
            // The recorded output may be absent or something other than a key, and only a key has
            // the code and modifiers to post.
            if (!rule.output || rule.output->kind != Trigger::Kind::key) {
                throw ActionFailure(QStringLiteral("Record a target shortcut first."));
            }
            shortcut(rule.output->code, rule.output->modifiers);
            return titleOf(action);
    }
    return std::nullopt;
}

// Gives the first two presses in a lane a job each and merges later ones into the lane's state
// until backgroundFinished collects them. With a volume step of 5, five quick presses make two
// jobs of 0.05 and a pending sum of about 0.15.
void ActionRunner::submit(Lane lane, const Rule& rule, const Settings& settings, float step) {
    LaneState& state = lanes_[lane];
    if (state.posted < 2) {
        startInBackground(lane, QString::fromStdString(rule.name), settings, {step});
        return;
    }
    state.settings = settings;
    if (lane != volumeLane) {
        ++state.toggles;
    } else if (!state.steps.empty() && (state.steps.back() > 0) == (step > 0)) {
        // Only steps in the same direction are summed. At 0.95, pending steps of +0.10 and -0.05
        // stop at 1.0 and end at 0.95; their sum of +0.05 would end at 1.0.
        state.steps.back() += step;
    } else {
        state.steps.push_back(step);
    }
}

void ActionRunner::startInBackground(Lane lane, const QString& ruleName, const Settings& settings,
                                     std::vector<float> steps) {
    // Counted before the job is posted and lowered again in backgroundFinished, so submit() sees
    // waiting jobs as well as the running one. The job holds copies of the name, settings and
    // steps, since the caller's references may be gone when it runs.
    ++lanes_[lane].posted;
    // The worker ends before the runner does, so `this` outlives every job.
    worker_.post([this, lane, ruleName, settings, steps = std::move(steps)] {
        Notice outcome;
        // Failures become a notice here so that the queued call below still goes out. Without it
        // `posted` would stay raised and the lane would go on merging presses that no job picks
        // up.
        try {
            outcome = Notice::info(workInBackground(lane, settings, steps));
        } catch (const ActionFailure& failure) {
            outcome = failureOf(ruleName, failure.description());
        } catch (const std::exception& error) {
            outcome = failureOf(ruleName, QString::fromUtf8(error.what()));
        }
        QMetaObject::invokeMethod(
            this, [this, lane, ruleName, outcome] { backgroundFinished(lane, ruleName, outcome); },
            Qt::QueuedConnection);
    });
}

// On the worker thread: touches only the services, which nothing else on this thread uses.
QString ActionRunner::workInBackground(Lane lane, const Settings& settings, const std::vector<float>& steps) {
    // Only the volume lane reads `steps`; for the other two, the job itself stands for one toggle.
    switch (lane) {
        case volumeLane:
            return Volume::change(services_.audio, steps);
        case muteLane:
            Volume::mute(services_.audio);
            return QStringLiteral("Mute toggled");
        case inputLane:
        case laneCount:
            break;
    }
    InputSources::toggle(services_.inputSources, settings);
    return QStringLiteral("Input source switched");
}

void ActionRunner::backgroundFinished(Lane lane, const QString& ruleName, const Notice& outcome) {
    LaneState& state = lanes_[lane];
    // Lowered before any follow-up starts, so that the merged job takes the freed place and the
    // lane stays at two posted at most.
    --state.posted;
    notice(outcome);
    // Taking the steps out empties the lane, so that merged presses run once. The toggle count
    // below is reset the same way: three merged presses leave one toggle to run, four leave none.
    std::vector<float> steps = std::exchange(state.steps, {});
    // Toggles pressed an even number of times cancel out.
    const bool due = lane == volumeLane ? !steps.empty() : std::exchange(state.toggles, 0) % 2 == 1;
    if (due) {
        startInBackground(lane, ruleName, state.settings,
                          lane == volumeLane ? std::move(steps) : std::vector{1.0f});
    }
}

void ActionRunner::listInputSources() {
    // The exchange sets the flag and returns its old value, so a second request stops here until
    // the first one's result has arrived.
    if (std::exchange(listing_, true)) {
        return;
    }
    worker_.post([this] {
        std::vector<InputSourceInfo> sources;
        QString failure;
        try {
            sources = InputSources::sources(services_.inputSources);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, sources = std::move(sources), failure] {
                // Cleared before the notice and the signal, so a receiver may ask for a new list
                // straight away.
                listing_ = false;
                if (!failure.isEmpty()) {
                    notice(Notice::failure(QStringLiteral("Input sources could not be listed: ") + failure));
                }
                // Sent after a failure too, with an empty list, so that whoever waits for the
                // answer gets one.
                emit inputSourcesListed(sources);
            },
            Qt::QueuedConnection);
    });
}

void ActionRunner::standardShortcut(Action action) {
    // Three outcomes: a chord is posted; no chord but a stated reason throws that reason; neither
    // falls to the general error, with a missing permission named first.
    const auto chord = services_.shortcuts.chordFor(action);
    if (const std::string reason = services_.shortcuts.missingReason(action); !chord && !reason.empty()) {
        throw ActionFailure(QString::fromStdString(reason));
    }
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
        // A failed key-down throws before the key-up is tried, so no release goes out without its
        // press.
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
    // Set after the last check that can throw, because only captureFinished clears it; a refused
    // request must not leave the runner busy.
    setScreenshotBusy(true);
    // captureFinished does not join the thread, so it is still joinable here, and assigning over a
    // joinable std::thread would end the program.
    if (capture_.joinable()) {
        capture_.join();  // its result is in already, so it has finished
    }
    const std::vector<std::string> arguments =
        area ? std::vector<std::string>{"-i", "-c", "-x"} : std::vector<std::string>{"-c", "-x"};
    const std::chrono::milliseconds limit = captureLimitOverride_.value_or(
        area ? std::chrono::milliseconds(areaCaptureLimit) : std::chrono::milliseconds(fullCaptureLimit));
    // The thread gets copies of the path, arguments and limit, because this function returns while
    // the tool still runs.
    capture_ = std::thread([this, tool = program.toStdString(), arguments, limit] {
        ToolRequest request;
        request.program = tool;
        request.arguments = arguments;
        request.timeLimit = limit;
        request.killGrace = captureKillGrace;
        const ToolResult result = services_.tools.run(request);
        // Delivered only while the runner lives: its destructor waits for this thread.
        QMetaObject::invokeMethod(
            this, [this, result] { captureFinished(result); }, Qt::QueuedConnection);
    });
    notice(Notice::info(area ? QStringLiteral("Drag to select an area · Escape cancels")
                             : QStringLiteral("Capturing screen to clipboard…")));
}

void ActionRunner::captureFinished(const ToolResult& result) {
    // Released before any notice goes out and on every outcome, so the next screenshot is possible
    // even after a failed launch.
    setScreenshotBusy(false);
    if (!result.launched) {
        notice(Notice::failure(
            QStringLiteral("Screenshot failed or was cancelled. Check Screen Recording permission. (%1)")
                .arg(QString::fromStdString(result.error))));
        return;
    }
    if (result.exitCode == 0) {
        notice(Notice::info(
            QStringLiteral("Screenshot command finished. Completed captures are on the clipboard; Escape "
                           "cancels area capture.")));
        return;
    }
    QString text = QStringLiteral("Screenshot failed or was cancelled. Check Screen Recording permission.");
    // The tool did not exit by itself, so its exit code says nothing about a cancellation, and the
    // runner's own reason is shown instead.
    if (result.end != ToolEnd::exited) {
        notice(Notice::failure(text + QStringLiteral(" (") + captureToolName + QStringLiteral(": ") +
                               QString::fromStdString(result.reason()) + QLatin1Char(')')));
        return;
    }
    const QString reason = captureReason(result.output);
    // A cancellation needs no explanation; a failure gets the tool's own.
    if (result.exitCode != captureCancelled && !reason.isEmpty()) {
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    // Escape is the user's own choice, not something that went wrong.
    notice(result.exitCode == captureCancelled ? Notice::info(text) : Notice::failure(text));
}

void ActionRunner::setScreenshotBusy(bool busy) {
    // The signal goes out only on a real change, so setting the same state twice notifies no one.
    if (screenshotBusy_ == busy) {
        return;
    }
    screenshotBusy_ = busy;
    emit screenshotBusyChanged(busy);
}

}  // namespace corvantis
