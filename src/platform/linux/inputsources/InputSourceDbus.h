#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <optional>

namespace corvantis {

// One D-Bus object of an input-method service and the calls made on it.
struct InputSourceDbusObject {
    QString service;
    QString path;
    QString interface;
};

namespace InputSourceDbus {

bool isRunning(const QDBusConnection& bus, const QString& service);
// A call bounded to a short time, because switching runs on the main thread. The reply only when it
// carries exactly `replySignature`: a service of another version is treated as absent, not misread.
std::optional<QDBusMessage> call(const QDBusConnection& bus, const InputSourceDbusObject& object,
                                 const QString& method, const QVariantList& arguments,
                                 const QString& replySignature);

}  // namespace InputSourceDbus

}  // namespace corvantis
