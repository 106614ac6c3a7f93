#include "shell/TrayArrival.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

namespace corvantis {

TrayArrival::TrayArrival(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      watcher_(
          new QDBusServiceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForRegistration, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayArrival::mayHaveArrived);
    // A watcher may take its name before a panel registers as its host; the tray is there only then.
    bus.connect(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
}

bool TrayArrival::watcherPresent(const QDBusConnection& bus) {
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    return names && names->isServiceRegistered(watcherService).value();
}

void TrayArrival::hostRegistered() {
    emit mayHaveArrived();
}

}  // namespace corvantis
