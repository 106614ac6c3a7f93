#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Action.h"
#include "DisplayController.h"
#include "InputSourceInfo.h"
#include "Notice.h"
#include "Rule.h"
#include "SerialWorker.h"
#include "Settings.h"
#include "Uuid.h"

namespace corvantis {

class AudioOutput;
class EventPoster;
class InputSourceService;
class Permissions;
class StandardShortcuts;
class ToolRunner;
struct ToolResult;

// Carries out the action of a rule the engine matched, and turns every outcome into a notice.
// Lives on the main thread. Volume, mute and the input-source toggle talk to servers that may stall;
// they run on a worker thread, one at a time, and their notices come back as queued calls. Presses that
// come while one such action runs and another waits are merged into one job that follows (each volume
// step still stopped at full or silent on its own, toggles cancelling in pairs, with the settings of
// the last press), so a stalled server never collects a backlog.
class ActionRunner : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool screenshotBusy READ screenshotBusy NOTIFY screenshotBusyChanged)

  public:
    // Monotonic, so that a change of the wall clock can neither block a rule nor let it fire twice.
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // The services it acts through; each must outlive the runner.
    struct Services {
        EventPoster& poster;
        Permissions& permissions;
        StandardShortcuts& shortcuts;
        AudioOutput& audio;
        InputSourceService& inputSources;
        // Runs the capture tool, in a process group of its own.
        ToolRunner& tools;
    };

    explicit ActionRunner(Services services, QObject* parent = nullptr);
    // Ends a capture that still runs, with every helper it started.
    ~ActionRunner() override;

    // Where every user-facing message goes.
    std::function<void(const Notice&)> notice = [](const Notice&) {};
    // The brightness actions go through it; without one they do nothing.
    QPointer<DisplayController> display;

    bool screenshotBusy() const { return screenshotBusy_; }
    // When each rule last started running; only grows.
    const std::unordered_map<Uuid, TimePoint>& lastAction() const { return lastAction_; }

    // Runs the rule's action with the settings of the moment. Never throws; reports through notice.
    void run(const Rule& rule, const Settings& settings);

    // Posts one key-down and key-up with exactly these flags. Throws ActionFailure.
    void shortcut(std::int64_t code, std::uint64_t flags);

    // Starts the capture tool (an area selection, or the full screen) and returns at once; the tool
    // runs on a worker thread and its result comes back as a queued call. Throws ActionFailure, or
    // std::runtime_error when the tool is missing.
    void screenshot(bool area);

    // The installed capture tool, or nothing when it is missing or not executable.
    static std::optional<QString> captureTool();
    // Uses the tool at `path` instead of the installed one.
    void setCaptureToolPath(std::optional<QString> path);
    // Ends a capture that runs longer than `limit` instead of the usual bounds (5 minutes for an area,
    // 1 minute for the full screen) (tests).
    void setCaptureLimit(std::optional<std::chrono::milliseconds> limit);

    // Replaces the clock of the repeat guard (tests).
    void setClock(Clock clock);

    // Asks the input-method services for their sources on the worker, behind any toggle already
    // there, and returns at once; the list comes back as inputSourcesListed. A request made while one
    // is on its way is answered by that one, so a slow service collects no backlog.
    void listInputSources();
    bool listingInputSources() const { return listing_; }

  signals:
    void screenshotBusyChanged(bool busy);
    void inputSourcesListed(const std::vector<InputSourceInfo>& sources);

  private:
    bool throttled(const Rule& rule) const;
    // Returns the success notice, or nothing when another component reports by itself.
    std::optional<QString> perform(const Rule& rule, const Settings& settings);
    void standardShortcut(Action action);
    void mediaKey(std::int64_t key);
    void setScreenshotBusy(bool busy);
    void captureFinished(const ToolResult& result);

    // The actions that run on the worker, each in a lane of its own.
    enum Lane : std::size_t { volumeLane, muteLane, inputLane, laneCount };
    struct LaneState {
        // Posted to the worker and not yet finished: at most one running and one waiting.
        int posted = 0;
        // Presses merged while two were posted: their volume steps in order (a run of steps the same
        // way summed, which stops at the same place), or a number of toggles.
        std::vector<float> steps;
        int toggles = 0;
        // The settings of the last merged press, which its job runs with.
        Settings settings;
    };
    void submit(Lane lane, const Rule& rule, const Settings& settings, float step);
    void startInBackground(Lane lane, const QString& ruleName, const Settings& settings,
                           std::vector<float> steps);
    QString workInBackground(Lane lane, const Settings& settings, const std::vector<float>& steps);
    // "Rule: what went wrong".
    static Notice failureOf(const QString& ruleName, const QString& description);
    void backgroundFinished(Lane lane, const QString& ruleName, const Notice& outcome);

    Services services_;
    Clock clock_;
    std::optional<QString> captureOverride_;
    std::optional<std::chrono::milliseconds> captureLimitOverride_;
    bool screenshotBusy_ = false;
    // Waits for the capture tool; joined before the next capture and at the end.
    std::thread capture_;
    std::array<LaneState, laneCount> lanes_{};
    bool listing_ = false;
    // Last, so that it ends first: no job runs while the members it uses go.
    SerialWorker worker_{QStringLiteral("Corvantis.System")};
    std::unordered_map<Uuid, TimePoint> lastAction_;
};

}  // namespace corvantis
