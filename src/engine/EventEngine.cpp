#include "EventEngine.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTime>
#include <utility>

#include "KeyToken.h"
#include "MonitorLines.h"

namespace corvantis {
namespace {

const QString& statusStopped() {
    static const QString text = QStringLiteral("Engine stopped");
    return text;
}
const QString& statusListening() {
    static const QString text = QStringLiteral("Listening · all keyboards");
    return text;
}
const QString& statusNeedsPermissions() {
    // Names the button that retries, on the Setup page.
    static const QString text = QStringLiteral(
        "Grant Accessibility and Input Monitoring, then press \"권한 다시 확인 · 매핑 시작\".");
    return text;
}
const QString& statusTapUnavailable() {
    static const QString text = QStringLiteral(
        "Event tap unavailable. Check permissions, or other remappers and programs that grab the keyboard.");
    return text;
}
const QString& statusTapReenabled() {
    static const QString text =
        QStringLiteral("Tap re-enabled after interruption. If repeated, pause other remappers.");
    return text;
}
const QString& statusEmergencyPause() {
    static const QString text = QStringLiteral("Paused by emergency shortcut");
    return text;
}
const QString& statusRecordingGlobally() {
    static const QString text = QStringLiteral("키 또는 조합키를 누르세요. 보조키는 혼자 눌렀다 놓으세요.");
    return text;
}
const QString& statusRecordingInWindow() {
    static const QString text =
        QStringLiteral("이 창에서 키를 누르세요. 전역 권한 없이도 기록할 수 있습니다.");
    return text;
}
const QString& statusIdleWithoutTap() {
    static const QString text =
        QStringLiteral("전역 매핑을 시작하려면 권한을 허용하세요. 키 설정은 계속할 수 있습니다.");
    return text;
}

// What the input service is doing for this session, in the words of the status line.
QString statusOf(RemoteRouter::State state) {
    switch (state) {
        case RemoteRouter::State::unavailable:
            return QStringLiteral("The input service is not running. See Setup.");
        case RemoteRouter::State::connecting:
            return QStringLiteral("Connecting to the input service…");
        case RemoteRouter::State::serving:
            return statusListening();
        case RemoteRouter::State::locked:
            return QStringLiteral("Paused while this session is locked");
        case RemoteRouter::State::otherSession:
            return QStringLiteral("Paused while another session is in front");
        case RemoteRouter::State::refusedOtherUser:
            return QStringLiteral(
                "The input service serves only the user of the active session on this seat.");
        case RemoteRouter::State::refusedAnotherClient:
            return QStringLiteral(
                "Another Corvantis of yours is connected to the input service. Quit it, then press "
                "\"권한 다시 확인 · 매핑 시작\".");
        case RemoteRouter::State::refusedVersion:
            return QStringLiteral("The input service is of another version. Install matching versions.");
        case RemoteRouter::State::refusedNoSeat:
            return QStringLiteral(
                "The input service cannot tell who is at this seat: no login manager answers.");
        case RemoteRouter::State::lost:
            return QStringLiteral(
                "The input service went away. If it does not come back, press "
                "\"권한 다시 확인 · 매핑 시작\".");
    }
    return statusTapUnavailable();
}

// Routed for this session, or about to be: the engine counts as running.
bool isConnected(RemoteRouter::State state) {
    return state == RemoteRouter::State::connecting || state == RemoteRouter::State::serving ||
           state == RemoteRouter::State::locked || state == RemoteRouter::State::otherSession;
}

RouterEffect::Kind localKind(RoutedEffect::Kind kind) {
    switch (kind) {
        case RoutedEffect::Kind::action:
            return RouterEffect::Kind::action;
        case RoutedEffect::Kind::capture:
            return RouterEffect::Kind::capture;
        case RoutedEffect::Kind::cancelRecording:
            return RouterEffect::Kind::cancelRecording;
        case RoutedEffect::Kind::panic:
            return RouterEffect::Kind::panic;
        case RoutedEffect::Kind::interrupted:
            return RouterEffect::Kind::interrupted;
        case RoutedEffect::Kind::monitorKey:
            return RouterEffect::Kind::monitorKey;
        case RoutedEffect::Kind::monitorFlags:
            return RouterEffect::Kind::monitorFlags;
    }
    return RouterEffect::Kind::interrupted;
}

bool isRoutedType(std::uint32_t type) {
    return type == KeyboardEvent::keyDown || type == KeyboardEvent::keyUp ||
           type == KeyboardEvent::flagsChanged || type == KeyboardEvent::systemDefined;
}

}  // namespace

EventEngine::EventEngine(EventTap& tap, LocalEventMonitor& localMonitor, const Permissions& permissions,
                         QObject* parent)
    : QObject(parent),
      tap_(tap),
      remote_(tap.remoteRouter()),
      localMonitor_(localMonitor),
      permissions_(permissions),
      status_(statusStopped()),
      ruleSet_(std::make_shared<const RuleSet>(std::vector<Rule>{})),
      mainThread_(std::this_thread::get_id()),
      timeFormat_(MonitorLines::timeFormat(QLocale::system())) {
    recentRuleSets_.push_back(ruleSet_);
    if (remote_) {
        remote_->onEffect([this](const RoutedEffect& effect) { applyRemote(effect); });
        // The router outlives the engine; what it says afterwards reaches nobody.
        remote_->onStateChanged([engine = QPointer<EventEngine>(this)] {
            if (engine)
                engine->remoteStateChanged();
        });
    }
    publish();
    recordingTimer_.setSingleShot(true);
    // The timer is the engine's own, but the time-out still holds the engine only weakly.
    QObject::connect(&recordingTimer_, &QTimer::timeout, &recordingTimer_,
                     [engine = QPointer<EventEngine>(this)] {
                         if (engine)
                             engine->cancelRecord();
                     });
}

// The tap and the in-window monitor hold handlers that reach back into the engine.
EventEngine::~EventEngine() {
    recordingTimer_.stop();
    if (remote_)
        remote_->onEffect(nullptr);
    if (localRecorderInstalled_)
        localMonitor_.remove();
    if (tapInstalled_)
        tap_.remove();
}

void EventEngine::setMonitoring(bool on) {
    if (monitoring_ == on)
        return;
    monitoring_ = on;
    publish();
    emit monitoringChanged();
}

void EventEngine::setEvents(const QStringList& lines) {
    if (events_ == lines)
        return;
    events_ = lines;
    emit eventsChanged();
}

void EventEngine::setRules(std::vector<Rule> rules) {
    if (rules == ruleSet_->rules())
        return;
    ruleSet_ = std::make_shared<const RuleSet>(std::move(rules), ++generation_);
    recentRuleSets_.push_back(ruleSet_);
    // Effects of a list older than these come from before the program had made two more changes.
    while (recentRuleSets_.size() > 4)
        recentRuleSets_.pop_front();
    publish();
    // The slots are the new rules' now; until the router has both, the snapshot's focus holds.
    router_.publishFocus(resolveFocus());
}

void EventEngine::setFocusedApplication(std::vector<std::string> ids) {
    if (ids == focusedIds_)
        return;
    focusedIds_ = std::move(ids);
    ++focusChanges_;
    recentFocus_[focusChanges_ % rememberedFocus] = {
        focusChanges_, focusedIds_.empty() ? QString() : QString::fromStdString(focusedIds_.front())};
    router_.publishFocus(resolveFocus());
    if (remote_)
        remote_->publishFocus(focusChanges_, focusedIds_);
}

RouterFocus EventEngine::resolveFocus() const {
    const std::uint32_t slot = ruleSet_->slotOf(focusedIds_);
    return RouterFocus{
        .change = focusChanges_,
        // Beyond what the router can address (more applications than a valid file names) counts as
        // none of the rules'.
        .slot = static_cast<std::uint16_t>(slot <= UINT16_MAX ? slot : 0),
        .ruleSet = static_cast<std::uint16_t>(ruleSet_->serial()),
    };
}

QString EventEngine::applicationAt(std::uint32_t change) const {
    const auto& [remembered, id] = recentFocus_[change % rememberedFocus];
    return remembered == change ? id : QString();
}

void EventEngine::setPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    publish();
}

void EventEngine::publish() {
    router_.publish(std::make_shared<const RouterSnapshot>(RouterSnapshot{
        .rules = ruleSet_,
        .paused = paused_,
        .monitoring = monitoring_,
        .recording = recordingSession_,
        .panicsSeen = panicsSeen_,
        .focus = resolveFocus(),
    }));
    if (remote_) {
        remote_->publish(RoutingSettings{
            .rules = &ruleSet_->rules(),
            .generation = ruleSet_->generation(),
            .paused = paused_,
            .monitoring = monitoring_,
            .recording = recordingSession_,
            .panicsSeen = panicsSeen_,
        });
    }
}

// Effects of an event routed on this thread are carried out before receive() returns.
class EventEngine::ImmediateEffects final : public EffectSink {
  public:
    explicit ImmediateEffects(EventEngine& engine) : engine_(engine) {}
    void push(RouterEffect&& effect) override { engine_.apply(effect); }

  private:
    EventEngine& engine_;
};

Verdict EventEngine::receive(const KeyboardEvent& event) {
    ImmediateEffects effects(*this);
    return router_.receive(event, effects);
}

// The tap's handler. A tap with a thread of its own routes there and queues the effects; one that
// calls from the main thread (the fake) gets them carried out at once.
Verdict EventEngine::receiveOnTapThread(const KeyboardEvent& event) {
    if (std::this_thread::get_id() == mainThread_)
        return receive(event);
    return router_.receive(event, effects_);
}

// The event has been written out: only now may its effects run, or a shortcut a rule posts could
// overtake it.
void EventEngine::settledOnTapThread() {
    if (effects_.commit())
        QMetaObject::invokeMethod(this, &EventEngine::drainEffects, Qt::QueuedConnection);
}

void EventEngine::drainEffects() {
    effects_.drain([this](const RouterEffect& effect) { apply(effect); });
}

void EventEngine::apply(const RouterEffect& effect) {
    switch (effect.kind) {
        case RouterEffect::Kind::action:
            if (onAction)
                onAction(*effect.rule);
            return;
        case RouterEffect::Kind::capture:
            if (recording_ && effect.recording == recordingSession_)
                capture(effect.trigger);
            return;
        case RouterEffect::Kind::cancelRecording:
            if (recording_ && effect.recording == recordingSession_)
                cancelRecord();
            return;
        case RouterEffect::Kind::panic:
            ++panicsSeen_;
            handleEmergency();
            return;
        case RouterEffect::Kind::interrupted:
            handleInterruption();
            return;
        case RouterEffect::Kind::monitorKey:
            logAt(
                MonitorLines::inApplication(MonitorLines::keyLine(effect.trigger, effect.down, effect.repeat),
                                            applicationAt(effect.focusChange)),
                effect.time);
            return;
        case RouterEffect::Kind::monitorFlags:
            logAt(MonitorLines::inApplication(MonitorLines::flagsLine(effect.trigger.code, effect.flags),
                                              applicationAt(effect.focusChange)),
                  effect.time);
            return;
    }
}

// The tap missed events (on evdev: the kernel's buffer overflowed) and the router started afresh.
void EventEngine::handleInterruption() {
    if (tapInstalled_)
        tap_.enable();
    setStatus(statusTapReenabled());
}

void EventEngine::handleEmergency() {
    cancelRecord();
    paused_ = true;
    publish();
    if (onPanic)
        onPanic();
    setStatus(statusEmergencyPause());
}

// The recording has ended before the receiver hears of it, so the receiver may start a new one.
void EventEngine::capture(const Trigger& trigger) {
    setLastCaptured(trigger);
    RecordCallback receiver = std::move(onRecord);
    cancelRecord();
    if (receiver)
        receiver(trigger);
}

void EventEngine::log(const QString& line) {
    logAt(line, QDateTime::currentMSecsSinceEpoch());
}

// `time`: when the event was routed, which a busy main thread may get to later.
void EventEngine::logAt(const QString& line, std::int64_t time) {
    if (!monitoring_)
        return;
    const QTime timeOfDay = QDateTime::fromMSecsSinceEpoch(time).time();
    events_.prepend(QLocale::system().toString(timeOfDay, timeFormat_) + QStringLiteral("  ") + line);
    while (events_.size() > maxEvents)
        events_.removeLast();
    emit eventsChanged();
}

void EventEngine::start() {
    stop();
    if (remote_) {
        startRemote();
        return;
    }
    if (!permissions_.accessibility() || !permissions_.inputMonitoring()) {
        setStatus(statusNeedsPermissions());
        return;
    }
    // The tap is removed before the engine goes away, so it may hold the engine itself.
    const bool installed =
        tap_.install([this](const KeyboardEvent& event) { return receiveOnTapThread(event); },
                     [this] { settledOnTapThread(); });
    if (!installed) {
        setStatus(statusTapUnavailable());
        return;
    }
    tapInstalled_ = true;
    setRunning(true);
    setStatus(statusListening());
}

// The service decides who may route; the engine connects and follows what it says.
void EventEngine::startRemote() {
    tapInstalled_ = tap_.install([](const KeyboardEvent&) { return Verdict::pass; }, [] {});
    remoteStateChanged();
}

void EventEngine::remoteStateChanged() {
    if (!remote_)
        return;
    const RemoteRouter::State state = remote_->state();
    const bool connected = tapInstalled_ && isConnected(state);
    if (!connected && recording_ && running_)
        cancelRecord();
    setRunning(connected);
    // A recording or an emergency pause says more than "listening" while they last.
    if (state != RemoteRouter::State::serving || !recording_)
        setStatus(statusOf(state));
}

// The effect names its rule by the list's generation and place; a list replaced since is still known
// for a while, and a rule that cannot be found any more does nothing.
void EventEngine::applyRemote(const RoutedEffect& remote) {
    RouterEffect effect;
    effect.kind = localKind(remote.kind);
    effect.trigger = remote.trigger;
    effect.flags = remote.flags;
    effect.recording = remote.recording;
    effect.time = remote.time;
    effect.down = remote.down;
    effect.repeat = remote.repeat;
    effect.focusChange = remote.focusChange;
    if (effect.kind == RouterEffect::Kind::action) {
        for (auto it = recentRuleSets_.rbegin(); it != recentRuleSets_.rend(); ++it) {
            if ((*it)->generation() == remote.generation && remote.ruleIndex < (*it)->rules().size()) {
                effect.rules = *it;
                effect.rule = &(*it)->rules()[remote.ruleIndex];
                break;
            }
        }
        if (!effect.rule)
            return;
    }
    apply(effect);
}

void EventEngine::stop() {
    cancelRecord();
    if (tapInstalled_) {
        tap_.remove();
        tapInstalled_ = false;
    }
    // What the tap's thread decided before it ended still happens.
    drainEffects();
    setRunning(false);
    router_.reset();
    removeLocalRecorder();
}

void EventEngine::record(RecordCallback callback) {
    cancelRecord();
    onRecord = std::move(callback);
    recordingSession_ = ++recordingSessions_;
    publish();
    setRecording(true);
    setLastCaptured(std::nullopt);
    setStatus(running_ ? statusRecordingGlobally() : statusRecordingInWindow());
    if (!running_)
        installLocalRecorder();
    recordingTimer_.start(recordingTimeout_);
}

void EventEngine::cancelRecord() {
    recordingTimer_.stop();
    // A key captured in the window comes back up after the recording ended; the monitor stays until
    // that release is swallowed, or the key would stay "held" and its next press would be lost. (The
    // router is this thread's while the in-window recorder is installed: there is no tap then.)
    if (localRecorderInstalled_ && !router_.owesAny())
        removeLocalRecorder();
    if (recordingSession_ != 0) {
        recordingSession_ = 0;
        publish();
    }
    setRecording(false);
    onRecord = nullptr;
    setStatus(running_ ? statusListening() : statusIdleWithoutTap());
}

// Without a tap, the keys typed into the program's own windows are recorded instead; what the
// engine swallows never reaches the window.
void EventEngine::installLocalRecorder() {
    localMonitor_.install([engine = QPointer<EventEngine>(this)](const KeyboardEvent& event) {
        if (!engine || !isRoutedType(event.type))
            return Verdict::pass;
        if (engine->recording_)
            return engine->receive(event);
        return engine->swallowOwedRelease(event);
    });
    localRecorderInstalled_ = true;
}

// After a recording in the window only the releases of keys (media keys too) it swallowed are taken; once
// none is owed, the monitor goes (later, not from inside its own handler).
Verdict EventEngine::swallowOwedRelease(const KeyboardEvent& event) {
    const auto released = KeyRouter::releasedKey(event);
    if (!released || !router_.owes(*released))
        return Verdict::pass;
    const Verdict verdict = receive(event);
    if (!router_.owesAny()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!recording_ && !router_.owesAny())
                    removeLocalRecorder();
            },
            Qt::QueuedConnection);
    }
    return verdict;
}

void EventEngine::removeLocalRecorder() {
    if (!localRecorderInstalled_)
        return;
    localMonitor_.remove();
    localRecorderInstalled_ = false;
}

void EventEngine::setRunning(bool running) {
    if (running_ == running)
        return;
    running_ = running;
    emit runningChanged();
}

void EventEngine::setStatus(const QString& status) {
    if (status_ == status)
        return;
    status_ = status;
    emit statusChanged();
}

void EventEngine::setRecording(bool recording) {
    if (recording_ == recording)
        return;
    recording_ = recording;
    emit recordingChanged();
}

void EventEngine::setLastCaptured(const std::optional<Trigger>& trigger) {
    if (lastCaptured_ == trigger)
        return;
    lastCaptured_ = trigger;
    emit lastCapturedChanged();
}

}  // namespace corvantis
