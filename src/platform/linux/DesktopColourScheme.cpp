#include "DesktopColourScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace corvantis {

namespace {

constexpr int kCallLimitMs = 1000;
constexpr unsigned kPrefersDark = 1;
constexpr unsigned kPrefersLight = 2;

// Read answers a variant that older portals wrap once more.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

std::optional<bool> desktopPrefersDark() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    message.setArguments({QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")});
    const QDBusMessage reply = bus.call(message, QDBus::Block, kCallLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const unsigned scheme = unwrapped(reply.arguments().constFirst()).toUInt(&ok);
    if (!ok || (scheme != kPrefersDark && scheme != kPrefersLight)) {
        return std::nullopt;
    }
    return scheme == kPrefersDark;
}

}  // namespace corvantis
