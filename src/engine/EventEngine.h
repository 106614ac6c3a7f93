#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "EffectQueue.h"
#include "EventTap.h"
#include "KeyRouter.h"
#include "KeyboardEvent.h"
#include "LocalEventMonitor.h"
#include "Permissions.h"
#include "RemoteRouter.h"
#include "Rule.h"
#include "RuleSet.h"
#include "Trigger.h"

namespace corvantis {

// Sits in the session-wide keyboard tap and decides, for every key, flags-changed and media-key event,
// whether it passes or is swallowed and handed to a rule. It also records triggers for the editor and
// keeps the live event monitor. The decisions are KeyRouter's, taken on the tap's own thread with no
// wait on this one; the engine lives on the main thread, publishes the settings the router reads and
// carries out the effects it queues (running rules, captures, monitor lines, the emergency pause).
class EventEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool monitoring READ monitoring WRITE setMonitoring NOTIFY monitoringChanged)
    Q_PROPERTY(QStringList events READ events WRITE setEvents NOTIFY eventsChanged)

  public:
    using ActionCallback = std::function<void(const Rule&)>;
    using PanicCallback = std::function<void()>;
    using RecordCallback = std::function<void(const Trigger&)>;
    // Reports one offline check; ends the process when `passed` is false.
    using CheckStep = std::function<void(bool passed, std::string_view name)>;

    static constexpr std::chrono::milliseconds defaultRecordingTimeout{15000};
    static constexpr qsizetype maxEvents = 150;

    // The engine borrows the platform pieces; they must outlive it.
    EventEngine(EventTap& tap, LocalEventMonitor& localMonitor, const Permissions& permissions,
                QObject* parent = nullptr);
    ~EventEngine() override;

    EventEngine(const EventEngine&) = delete;
    EventEngine& operator=(const EventEngine&) = delete;

    bool running() const { return running_; }
    const QString& status() const { return status_; }
    bool recording() const { return recording_; }
    // The trigger most recently recorded; cleared when a new recording starts.
    const std::optional<Trigger>& lastCaptured() const { return lastCaptured_; }

    bool monitoring() const { return monitoring_; }
    void setMonitoring(bool on);
    // Monitor lines, newest first, at most maxEvents.
    const QStringList& events() const { return events_; }
    void setEvents(const QStringList& lines);

    // The selected profile's whole rule list, disabled rules included; which may run is decided here.
    const std::vector<Rule>& rules() const { return ruleSet_->rules(); }
    // The index is rebuilt only when the list differs from the one in use.
    void setRules(std::vector<Rule> rules);

    // The ids the focused window goes by, the best first (its desktop-file id, its app id or class);
    // empty when the desktop does not tell. Rules for applications run only while one of theirs has
    // the focus; a key already down keeps the focus it was pressed in.
    void setFocusedApplication(std::vector<std::string> ids);
    const std::vector<std::string>& focusedApplication() const { return focusedIds_; }

    // While paused, new key, media and tap events pass; key-ups of keys swallowed earlier still don't.
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // Called on the main thread: from inside receive(), or for events of the tap's thread as soon as
    // the main thread gets to it. Must return at once. The rule reference is valid only during the
    // call.
    ActionCallback onAction;
    // Told that the emergency shortcut (Control+Shift+Command+Escape) paused the engine.
    PanicCallback onPanic;
    // The receiver of the recording under way; record() sets it and every end of a recording clears it.
    RecordCallback onRecord;

    // Routes one event on the main thread and carries out its effects before returning: for the
    // in-window recorder, the offline checks and taps without a thread of their own. Not while a tap
    // thread routes.
    Verdict receive(const KeyboardEvent& event);

    // Installs the tap when both permissions allow it; the outcome shows in running() and status().
    void start();
    // Removes the tap, ends any recording and forgets pending key-up suppressions and modifier holds.
    void stop();

    // Captures the next key, media key or clean modifier tap and hands it to `callback`, at most once.
    // Without a running tap the keys of the program's own windows are used.
    void record(RecordCallback callback);
    // Ends the recording under way, if any, without capturing. Safe at any time.
    void cancelRecord();
    // For tests; the product always uses defaultRecordingTimeout.
    void setRecordingTimeout(std::chrono::milliseconds timeout) { recordingTimeout_ = timeout; }

    // Adds one monitor line (with the time of day in front) when monitoring is on.
    void log(const QString& line);

    // The engine's offline checks, run on a fresh engine with no tap and no permission; returns the
    // number of checks passed.
    static std::int64_t offlineChecks(const CheckStep& check);

  signals:
    void runningChanged();
    void statusChanged();
    void recordingChanged();
    void lastCapturedChanged();
    void monitoringChanged();
    void eventsChanged();

  private:
    class ImmediateEffects;

    Verdict receiveOnTapThread(const KeyboardEvent& event);
    void settledOnTapThread();
    void drainEffects();
    void apply(const RouterEffect& effect);
    void publish();
    RouterFocus resolveFocus() const;
    // The focused application's id at focus change `change`, if it is still remembered.
    QString applicationAt(std::uint32_t change) const;
    void handleInterruption();
    void handleEmergency();
    void capture(const Trigger& trigger);
    void logAt(const QString& line, std::int64_t time);
    void installLocalRecorder();
    void removeLocalRecorder();
    Verdict swallowOwedRelease(const KeyboardEvent& event);
    void startRemote();
    void remoteStateChanged();
    void applyRemote(const RoutedEffect& effect);

    void setRunning(bool running);
    void setStatus(const QString& status);
    void setRecording(bool recording);
    void setLastCaptured(const std::optional<Trigger>& trigger);

    EventTap& tap_;
    // Set when the keyboards are routed by another process (the input service).
    RemoteRouter* remote_ = nullptr;
    LocalEventMonitor& localMonitor_;
    const Permissions& permissions_;

    bool running_ = false;
    QString status_;
    bool recording_ = false;
    bool monitoring_ = false;
    QStringList events_;
    std::optional<Trigger> lastCaptured_;
    std::shared_ptr<const RuleSet> ruleSet_;
    std::uint64_t generation_ = 0;
    // The rule lists a remote router may still name in its effects, newest last.
    std::deque<std::shared_ptr<const RuleSet>> recentRuleSets_;
    bool paused_ = false;
    std::uint64_t recordingSession_ = 0;
    std::uint64_t recordingSessions_ = 0;
    std::uint64_t panicsSeen_ = 0;
    std::vector<std::string> focusedIds_;
    std::uint32_t focusChanges_ = 0;
    // The last few focused applications by their change number: monitor lines come after the focus may
    // have moved on again.
    static constexpr std::size_t rememberedFocus = 16;
    std::array<std::pair<std::uint32_t, QString>, rememberedFocus> recentFocus_{};

    bool tapInstalled_ = false;
    bool localRecorderInstalled_ = false;
    KeyRouter router_;
    EffectQueue effects_;
    std::thread::id mainThread_;
    QTimer recordingTimer_;
    std::chrono::milliseconds recordingTimeout_ = defaultRecordingTimeout;
    QString timeFormat_;
};

}  // namespace corvantis
