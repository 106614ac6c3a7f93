/*
 * Wraps a presence check and a blocking call so that a lost bus, an error reply and a reply of
 * another shape all come out alike, as false or nullopt.
 */
#include "inputsources/InputSourceDbus.h"

#include <QDBusConnectionInterface>

namespace corvantis::InputSourceDbus {

namespace {

constexpr int kCallLimitMs = 2000;

}  // namespace

bool isRunning(const QDBusConnection& bus, const QString& service) {
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    // This question itself goes to the bus daemon and can fail, hence the validity test before the
    // value.
    const auto registered = bus.interface()->isServiceRegistered(service);
    return registered.isValid() && registered.value();
}

std::optional<QDBusMessage> call(const QDBusConnection& bus, const InputSourceDbusObject& object,
                                 const QString& method, const QVariantList& arguments,
                                 const QString& replySignature) {
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.service, object.path, object.interface, method);
    message.setArguments(arguments);
    // Never start a framework the user is not running.
    message.setAutoStartService(false);
    const QDBusMessage reply = bus.call(message, QDBus::Block, kCallLimitMs);
    // A timeout arrives as an error message, so the type test covers it. Once the signature
    // matches, callers may read arguments by position without counting them.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != replySignature) {
        return std::nullopt;
    }
    return reply;
}

}  // namespace corvantis::InputSourceDbus
