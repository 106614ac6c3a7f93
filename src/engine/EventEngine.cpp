#include "EventEngine.h"

#include <QLocale>
#include <QPointer>
#include <QTime>
#include <utility>

#include "Modifiers.h"
#include "MonitorLines.h"

namespace corvantis {
namespace {

constexpr std::int64_t kEscape = 53;
// Control+Shift+Command: with Escape, the emergency pause.
constexpr std::uint64_t kEmergencyModifiers = Modifiers::control | Modifiers::shift | Modifiers::command;
static_assert(kEmergencyModifiers == 0x160000);
constexpr std::uint32_t kMediaStateMask = 0xFE00;
constexpr std::uint32_t kMediaKeyDownOrUp = 0x0A00;
constexpr std::uint32_t kMediaKeyDown = 0x0A00;

const QString& statusStopped() {
    static const QString text = QStringLiteral("Engine stopped");
    return text;
}
const QString& statusListening() {
    static const QString text = QStringLiteral("Listening · all keyboards");
    return text;
}
const QString& statusNeedsPermissions() {
    static const QString text = QStringLiteral("Grant Accessibility and Input Monitoring, then Retry.");
    return text;
}
const QString& statusTapUnavailable() {
    static const QString text =
        QStringLiteral("Event tap unavailable. Check permissions, Secure Input, or other remappers.");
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

bool isTapDisabled(std::uint32_t type) {
    return type == KeyboardEvent::tapDisabledByTimeout || type == KeyboardEvent::tapDisabledByUserInput;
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
      localMonitor_(localMonitor),
      permissions_(permissions),
      status_(statusStopped()),
      timeFormat_(MonitorLines::timeFormat(QLocale::system())) {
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
    if (localRecorderInstalled_)
        localMonitor_.remove();
    if (tapInstalled_)
        tap_.remove();
}

void EventEngine::setMonitoring(bool on) {
    if (monitoring_ == on)
        return;
    monitoring_ = on;
    emit monitoringChanged();
}

void EventEngine::setEvents(const QStringList& lines) {
    if (events_ == lines)
        return;
    events_ = lines;
    emit eventsChanged();
}

void EventEngine::setRules(std::vector<Rule> rules) {
    rules_ = std::move(rules);
    ruleIndex_.rebuild(rules_);
}

Verdict EventEngine::receive(const KeyboardEvent& event) {
    if (isTapDisabled(event.type)) {
        handleTapDisabled();
        return Verdict::pass;
    }
    if (event.userData == injectionMarker)
        return Verdict::pass;

    const std::int64_t keycode = event.keycode;
    const std::uint64_t modifiers = event.flags & Modifiers::mask;
    if (event.type == KeyboardEvent::keyDown && keycode == kEscape && modifiers == kEmergencyModifiers) {
        handleEmergency();
        return Verdict::pass;
    }

    switch (event.type) {
        case KeyboardEvent::keyDown:
        case KeyboardEvent::keyUp:
            return receiveKey(Trigger(Trigger::Kind::key, keycode, modifiers),
                              event.type == KeyboardEvent::keyDown, event.autorepeat != 0);
        case KeyboardEvent::systemDefined: {
            if (event.subtype != KeyboardEvent::mediaSubtype)
                return Verdict::pass;
            const auto data1 = static_cast<std::uint64_t>(event.data1);
            if ((data1 & kMediaStateMask) != kMediaKeyDownOrUp)
                return Verdict::pass;
            const auto mediaType = static_cast<std::int64_t>((data1 >> 16) & 0xFFFF);
            return receiveKey(Trigger(Trigger::Kind::media, mediaType, modifiers),
                              (data1 & 0xFF00) == kMediaKeyDown, (data1 & 1) == 1);
        }
        case KeyboardEvent::flagsChanged:
            return receiveFlags(event);
        default:
            return Verdict::pass;
    }
}

void EventEngine::handleTapDisabled() {
    if (tapInstalled_)
        tap_.enable();
    suppressed_.clear();
    modifierHolds_.clear();
    setStatus(statusTapReenabled());
}

// Comes before every look at `paused` or `recording`, so it works in every state. The key itself
// goes on to the system.
void EventEngine::handleEmergency() {
    cancelRecord();
    paused_ = true;
    if (onPanic)
        onPanic();
    setStatus(statusEmergencyPause());
}

Verdict EventEngine::receiveKey(const Trigger& trigger, bool down, bool repeat) {
    if (down)
        modifierHolds_.chordAll();
    if (monitoring_)
        logKey(trigger, down, repeat);

    const KeyToken token = KeyToken::of(trigger);
    if (down && suppressed_.contains(token)) {
        // A repeat of a key already swallowed: step actions keep stepping, nothing else runs again.
        if (!recording_ && !paused_) {
            const Rule* rule = ruleIndex_.resolved(trigger);
            if (rule && rule->action.repeats() && onAction)
                onAction(*rule);
        }
        return Verdict::suppress;
    }
    // Before the pause and recording checks: a key swallowed on its way down stays swallowed on its
    // way up, whatever happened meanwhile.
    if (!down && suppressed_.remove(token))
        return Verdict::suppress;

    if (down && recording_) {
        suppressed_.insert(token);
        if (trigger.kind == Trigger::Kind::key && trigger.code == kEscape)
            cancelRecord();
        else
            capture(trigger);
        return Verdict::suppress;
    }

    if (paused_ || !down)
        return Verdict::pass;
    const Rule* rule = ruleIndex_.resolved(trigger);
    if (!rule)
        return Verdict::pass;
    suppressed_.insert(token);
    route(rule, repeat);
    return Verdict::suppress;
}

// Flags-changed events always pass: a modifier tap fires on release, and only when nothing else
// was pressed or changed while the key was down.
Verdict EventEngine::receiveFlags(const KeyboardEvent& event) {
    const std::int64_t keycode = event.keycode;
    if (monitoring_)
        log(MonitorLines::flagsLine(keycode, event.flags));

    modifierHolds_.chordAllBut(keycode);
    const auto deviceBit = ModifierHolds::deviceBit(keycode);
    if (!deviceBit)
        return Verdict::pass;
    if ((event.flags & *deviceBit) != 0) {
        modifierHolds_.press(keycode);
        return Verdict::pass;
    }
    if (modifierHolds_.release(keycode) != ModifierHolds::Release::tap)
        return Verdict::pass;

    const Trigger tap = keycode == 61 ? Trigger(Trigger::Kind::rightOption, 61, 0)
                                      : Trigger(Trigger::Kind::modifier, keycode, 0);
    if (recording_) {
        capture(tap);
        return Verdict::pass;
    }
    if (paused_)
        return Verdict::pass;
    if (const Rule* rule = ruleIndex_.resolved(tap); rule && onAction)
        onAction(*rule);
    return Verdict::pass;
}

// The recording has ended before the receiver hears of it, so the receiver may start a new one.
void EventEngine::capture(const Trigger& trigger) {
    setLastCaptured(trigger);
    RecordCallback receiver = std::move(onRecord);
    cancelRecord();
    if (receiver)
        receiver(trigger);
}

void EventEngine::route(const Rule* rule, bool repeat) {
    if (repeat && !rule->action.repeats())
        return;
    if (onAction)
        onAction(*rule);
}

void EventEngine::logKey(const Trigger& trigger, bool down, bool repeat) {
    log(MonitorLines::keyLine(trigger, down, repeat));
}

void EventEngine::log(const QString& line) {
    if (!monitoring_)
        return;
    const QString time = QLocale::system().toString(QTime::currentTime(), timeFormat_);
    events_.prepend(time + QStringLiteral("  ") + line);
    while (events_.size() > maxEvents)
        events_.removeLast();
    emit eventsChanged();
}

void EventEngine::start() {
    stop();
    if (!permissions_.accessibility() || !permissions_.inputMonitoring()) {
        setStatus(statusNeedsPermissions());
        return;
    }
    const bool installed = tap_.install([engine = QPointer<EventEngine>(this)](const KeyboardEvent& event) {
        return engine ? engine->receive(event) : Verdict::pass;
    });
    if (!installed) {
        setStatus(statusTapUnavailable());
        return;
    }
    tapInstalled_ = true;
    setRunning(true);
    setStatus(statusListening());
}

void EventEngine::stop() {
    cancelRecord();
    if (tapInstalled_) {
        tap_.remove();
        tapInstalled_ = false;
    }
    setRunning(false);
    suppressed_.clear();
    modifierHolds_.clear();
    removeLocalRecorder();
}

void EventEngine::record(RecordCallback callback) {
    cancelRecord();
    onRecord = std::move(callback);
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
    // that release is swallowed, or the key would stay "held" and its next press would be lost.
    if (suppressed_.empty())
        removeLocalRecorder();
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

// After a recording in the window only the releases of keys it swallowed are taken; once none is
// owed, the monitor goes (later, not from inside its own handler).
Verdict EventEngine::swallowOwedRelease(const KeyboardEvent& event) {
    if (event.type != KeyboardEvent::keyUp ||
        !suppressed_.contains(KeyToken{event.keycode, Trigger::Kind::key}))
        return Verdict::pass;
    const Verdict verdict = receive(event);
    if (suppressed_.empty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!recording_ && suppressed_.empty())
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
