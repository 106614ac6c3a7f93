/*
 * Receives focus reports over D-Bus and passes on those sent by the current owner of one bus name.
 * That owner is learned from two sources, a watcher and a one-time question, which both end in
 * ownerIs(). Until it is known, the latest report waits in pending_.
 */
#include "desktop/FocusReportReceiver.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace corvantis {

FocusReportReceiver::FocusReportReceiver(QDBusConnection bus, QString trusted, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), trusted_(std::move(trusted)) {}

FocusReportReceiver::~FocusReportReceiver() {
    if (registered_)
        bus_.unregisterObject(path);
}

bool FocusReportReceiver::listen() {
    if (registered_)
        return true;
    if (!bus_.isConnected() || !bus_.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return false;
    registered_ = true;
    // Watching starts before the question is sent, so a change of owner in between is not missed.
    watcher_ = new QDBusServiceWatcher(trusted_, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { ownerIs(owner); });
    auto* call = new QDBusPendingCallWatcher(
        bus_.interface()->asyncCall(QStringLiteral("GetNameOwner"), trusted_), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QString> reply = *done;
        // If the watcher has named an owner already, that one stays.
        if (!reply.isError() && owner_.isEmpty())
            ownerIs(reply.value());
    });
    return true;
}

void FocusReportReceiver::ownerIs(const QString& owner) {
    // An empty `owner` means the name is free again; from then on reports wait as they did at the
    // start.
    owner_ = owner;
    if (!pending_)
        return;
    // Copied out, as the reset destroys the strings, and judged once: a waiting report from
    // another sender is dropped.
    const auto [sender, json] = *pending_;
    pending_.reset();
    if (sender == owner_ && onReport)
        if (auto report = WindowReport::parse(json.toUtf8()))
            onReport(*report);
}

void FocusReportReceiver::Report(const QString& json) {
    const QString sender = message().service();
    if (owner_.isEmpty()) {
        pending_ = {sender, json};
        return;
    }
    if (sender != owner_ || !onReport)
        return;
    if (auto report = WindowReport::parse(json.toUtf8()))
        onReport(*report);
}

}  // namespace corvantis
