#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

namespace corvantis {

// Tells when a tray may have arrived: a StatusNotifier watcher (the panel's tray) taking its name on
// the session bus, or a tray host registering with it. At login the panel usually starts after the
// programs of the autostart, so a tray missing at the start is waited for rather than given up.
class TrayArrival : public QObject {
    Q_OBJECT

  public:
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

    explicit TrayArrival(QDBusConnection bus, QObject* parent = nullptr);

    // A StatusNotifier watcher owns its name on `bus`.
    static bool watcherPresent(const QDBusConnection& bus);

  signals:
    void mayHaveArrived();

  private slots:
    void hostRegistered();

  private:
    QDBusServiceWatcher* watcher_;
};

}  // namespace corvantis
