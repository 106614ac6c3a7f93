#include "desktop/SessionBusInstance.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace corvantis {

namespace {

// A running copy answers at once unless its main thread is busy; a save or a page build may take a
// moment on a slow machine.
constexpr int activateTimeoutMs = 5000;

QString pathOf(const QString& name) {
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

}  // namespace

SessionBusInstance::SessionBusInstance(QDBusConnection bus, const QString& name, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), name_(name), path_(pathOf(name)) {}

SessionBusInstance::~SessionBusInstance() {
    if (owner_) {
        bus_.unregisterObject(path_);
        bus_.unregisterService(name_);
    }
}

SessionBusInstance::Claim SessionBusInstance::claim() {
    if (!bus_.isConnected() || bus_.interface() == nullptr) {
        return Claim::noBus;
    }
    // Exported before the name is taken, so that a launch that sees the name finds the object.
    if (!bus_.registerObject(path_, this, QDBusConnection::ExportScriptableSlots)) {
        return Claim::unresponsive;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(name_, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owner_ = true;
        return Claim::owner;
    }
    bus_.unregisterObject(path_);
    return askOwnerToActivate();
}

SessionBusInstance::Claim SessionBusInstance::askOwnerToActivate() {
    // Addressed to the unique name that was checked, not to whoever owns the well-known name next.
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(name_);
    if (!owner.isValid()) {
        return Claim::unresponsive;
    }
    if (!sameUser(owner.value())) {
        return Claim::foreignOwner;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        owner.value(), path_, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    call << QVariantMap();
    const bool answered =
        bus_.call(call, QDBus::Block, activateTimeoutMs).type() == QDBusMessage::ReplyMessage;
    return answered ? Claim::handedOver : Claim::unresponsive;
}

bool SessionBusInstance::sameUser(const QString& service) const {
    const QDBusReply<uint> uid = bus_.interface()->serviceUid(service);
    return uid.isValid() && uid.value() == ::getuid();
}

void SessionBusInstance::Activate(const QVariantMap& /*platformData*/) {
    if (calledFromDBus() && !sameUser(message().service())) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the user's own launches may ask"));
        return;
    }
    if (onActivate) {
        onActivate();
    }
}

}  // namespace corvantis
