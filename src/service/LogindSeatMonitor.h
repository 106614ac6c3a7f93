#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>

#include "SeatMonitor.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace corvantis {

// seat0 as systemd-logind tells it on the system bus: the active session (the seat's ActiveSession),
// its user (User) and whether it is locked (LockedHint). Follows both through their
// PropertiesChanged signals, and starts over when logind itself comes or goes. Every question is
// asked without waiting for the answer, so the service's main thread never blocks on the bus.
class LogindSeatMonitor final : public QObject, public SeatMonitor {
    Q_OBJECT

  public:
    explicit LogindSeatMonitor(const QDBusConnection& bus = QDBusConnection::systemBus(),
                               QObject* parent = nullptr);
    ~LogindSeatMonitor() override;

    SeatState state() const override { return state_; }
    void onChanged(std::function<void()> changed) override { changed_ = std::move(changed); }

  private slots:
    void seatPropertiesChanged(const QString& interface, const QVariantMap& changed,
                               const QStringList& invalidated);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

  private:
    void askActiveSession();
    void activeSessionAnswered(QDBusPendingCallWatcher* call, std::uint64_t serial);
    void followSession(const QString& path);
    void askSession(std::uint64_t serial);
    void sessionAnswered(QDBusPendingCallWatcher* call, std::uint64_t serial);
    void settle(const SeatState& state);

    QDBusConnection bus_;
    QDBusServiceWatcher* logind_ = nullptr;
    QString sessionPath_;
    // Answers to an older question are ignored.
    std::uint64_t serial_ = 0;
    SeatState state_;
    std::function<void()> changed_;
};

}  // namespace corvantis
