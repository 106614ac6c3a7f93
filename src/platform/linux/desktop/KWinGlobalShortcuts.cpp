#include "desktop/KWinGlobalShortcuts.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QList>

#include "desktop/QtKeyChord.h"

namespace corvantis {

KWinGlobalShortcuts::KWinGlobalShortcuts(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

std::optional<std::optional<KeyChord>> KWinGlobalShortcuts::chordFor(const QString& action) const {
    const auto found = known_.constFind(action);
    if (found == known_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void KWinGlobalShortcuts::ask(const QString& action) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("shortcut"));
    // The action's id: component, action, and their friendly names (unused for a lookup).
    call << QStringList{QStringLiteral("kwin"), action, QString(), QString()};
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, action](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QList<int>> reply = *done;
        // No service, or an error: what was known stays, and the desktop's default is used until then.
        if (reply.isError()) {
            return;
        }
        const QList<int> keys = reply.value();
        // The first key is the one KDE shows as the shortcut; a second is an alternative.
        known_.insert(action, keys.isEmpty() ? std::nullopt : chordFromQtKey(keys.front()));
        emit answered(action);
    });
}

}  // namespace corvantis
