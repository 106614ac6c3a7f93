/*
 * Keeps a picture of who is in front at seat0 and whether that session is locked, by asking logind
 * over D-Bus without blocking. It asks the seat for its active session, subscribes to that
 * session's changes, then asks for the session's properties and settles the result. Change signals
 * only trigger new questions; their values aren't used. Every question chain has a serial, and an
 * answer whose serial is no longer the newest is thrown away, so late answers can't overwrite
 * newer ones.
 */
#include "LogindSeatMonitor.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <algorithm>

namespace corvantis {
namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString seatPath = QStringLiteral("/org/freedesktop/login1/seat/seat0");
const QString seatInterface = QStringLiteral("org.freedesktop.login1.Seat");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// logind answers in microseconds; a bus that does not answer at all must not hold a question forever.
constexpr int answerTimeoutMs = 5000;

// A (string, object path) or (uint32, object path) pair as logind sends it: its path, or its number.
QString pathOfPair(const QVariant& value) {
    // The fields must be read in the order they were sent. For the pair "2" and
    // "/org/freedesktop/login1/session/_32" the result is the path.
    const auto argument = value.value<QDBusArgument>();
    QString id;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> id >> path;
    argument.endStructure();
    return path.path();
}

// An empty path means no user, so the number beside it isn't taken as a uid; otherwise 0 would
// pass for root.
std::optional<uid_t> uidOfPair(const QVariant& value) {
    const auto argument = value.value<QDBusArgument>();
    uint uid = 0;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> uid >> path;
    argument.endStructure();
    return path.path().isEmpty() ? std::nullopt : std::optional<uid_t>(static_cast<uid_t>(uid));
}

// A property may arrive inside a D-Bus variant or already as a plain value; callers get the plain
// value in both cases.
QVariant unwrap(const QVariant& value) {
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

}  // namespace

LogindSeatMonitor::LogindSeatMonitor(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    logind_ = new QDBusServiceWatcher(
        logindService, bus_,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(logind_, &QDBusServiceWatcher::serviceRegistered, this, [this] { askActiveSession(); });
    connect(logind_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Makes answers still on their way stale, so none of them can bring back a state after
        // logind has left the bus.
        ++serial_;
        settle(SeatState{});
    });
    // Subscribed before the first question, so a change made while that question is under way
    // isn't missed.
    bus_.connect(logindService, seatPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(seatPropertiesChanged(QString, QVariantMap, QStringList)));
    askActiveSession();
}

LogindSeatMonitor::~LogindSeatMonitor() = default;

void LogindSeatMonitor::seatPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList& invalidated) {
    // D-Bus may announce a property with its value or merely as invalidated; both lead to a fresh
    // question.
    if (interface == seatInterface && (changed.contains(QStringLiteral("ActiveSession")) ||
                                       invalidated.contains(QStringLiteral("ActiveSession"))))
        askActiveSession();
}

void LogindSeatMonitor::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                 const QStringList& invalidated) {
    // PropertiesChanged is one signal for all interfaces of the object, so the interface name has
    // to be checked.
    if (interface != sessionInterface)
        return;
    // A session's user never changes in logind; a stand-in that reuses its session may say so.
    static const QStringList watched{QStringLiteral("LockedHint"), QStringLiteral("Active"),
                                     QStringLiteral("User")};
    const bool relevant = std::any_of(watched.begin(), watched.end(), [&](const QString& name) {
        return changed.contains(name) || invalidated.contains(name);
    });
    // The session is still the same one, so its properties are asked for directly under a new
    // serial, without going through the seat.
    if (relevant)
        askSession(++serial_);
}

void LogindSeatMonitor::askActiveSession() {
    const std::uint64_t serial = ++serial_;
    auto message =
        QDBusMessage::createMethodCall(logindService, seatPath, propertiesInterface, QStringLiteral("Get"));
    message << seatInterface << QStringLiteral("ActiveSession");
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message, answerTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, serial](QDBusPendingCallWatcher* done) { activeSessionAnswered(done, serial); });
}

void LogindSeatMonitor::activeSessionAnswered(QDBusPendingCallWatcher* call, std::uint64_t serial) {
    call->deleteLater();
    // If question 4 is under way when a change asks question 5, the answer to 4 stops here and
    // only the answer to 5 counts. The watcher is deleted either way.
    if (serial != serial_)
        return;
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        // No login manager answers: nobody can be told from anybody else.
        settle(SeatState{});
        return;
    }
    const QString path = pathOfPair(reply.value().variant());
    // Has to come before askSession, which reads the path stored here; subscribing first also
    // means a lock that happens during the question is announced.
    followSession(path);
    if (path.isEmpty() || path == QStringLiteral("/")) {
        // The seat is known but nobody is in front: this differs from the unknown state, in which
        // new peers wait for an answer.
        settle(SeatState{.known = true, .activeUser = std::nullopt, .locked = false});
        return;
    }
    // Keeps the same serial because this is the second half of one question; a seat change between
    // the halves makes both stale.
    askSession(serial);
}

void LogindSeatMonitor::followSession(const QString& path) {
    // Answers often name the session already followed; returning here avoids a second
    // subscription, which would deliver each change twice.
    if (path == sessionPath_)
        return;
    if (!sessionPath_.isEmpty())
        bus_.disconnect(logindService, sessionPath_, propertiesInterface, QStringLiteral("PropertiesChanged"),
                        this, SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    sessionPath_ = path;
    if (!sessionPath_.isEmpty() && sessionPath_ != QStringLiteral("/"))
        bus_.connect(logindService, sessionPath_, propertiesInterface, QStringLiteral("PropertiesChanged"),
                     this, SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

void LogindSeatMonitor::askSession(std::uint64_t serial) {
    if (sessionPath_.isEmpty() || sessionPath_ == QStringLiteral("/"))
        return;
    auto message = QDBusMessage::createMethodCall(logindService, sessionPath_, propertiesInterface,
                                                  QStringLiteral("GetAll"));
    message << sessionInterface;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message, answerTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, serial](QDBusPendingCallWatcher* done) { sessionAnswered(done, serial); });
}

void LogindSeatMonitor::sessionAnswered(QDBusPendingCallWatcher* call, std::uint64_t serial) {
    call->deleteLater();
    if (serial != serial_)
        return;
    const QDBusPendingReply<QVariantMap> reply = *call;
    if (reply.isError()) {
        // The session went while we asked; the seat's next change says what is in front now.
        settle(SeatState{.known = true, .activeUser = std::nullopt, .locked = false});
        return;
    }
    const QVariantMap properties = reply.value();
    SeatState state;
    state.known = true;
    // A reply without Active counts as active, since the seat has just named this session as its
    // active one.
    const bool active = unwrap(properties.value(QStringLiteral("Active"), true)).toBool();
    // For an inactive session activeUser stays empty, so no uid matches it and a connected client
    // is told otherSession.
    if (active)
        state.activeUser = uidOfPair(unwrap(properties.value(QStringLiteral("User"))));
    state.locked = unwrap(properties.value(QStringLiteral("LockedHint"))).toBool();
    settle(state);
}

// Every result ends here, and an unchanged one stops without a call. The new state is stored
// before the callback runs, because the listener reads the state back from the monitor instead of
// getting it as an argument.
void LogindSeatMonitor::settle(const SeatState& state) {
    if (state == state_)
        return;
    state_ = state;
    if (changed_)
        changed_();
}

}  // namespace corvantis
