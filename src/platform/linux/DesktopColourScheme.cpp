#include "DesktopColourScheme.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace corvantis {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colourScheme = QStringLiteral("color-scheme");

// Short, since the window's first paint may be waiting for it; a portal too slow to start is asked
// once more, without anyone waiting, and the window follows its later answer.
constexpr int kFirstCallLimitMs = 300;
constexpr int kSecondCallLimitMs = 10000;
constexpr unsigned kPrefersDark = 1;
constexpr unsigned kPrefersLight = 2;

// Read answers a variant that older portals wrap once more.
QVariant unwrapped(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

std::optional<bool> prefersDark(const QVariant& value) {
    bool ok = false;
    const unsigned scheme = unwrapped(value).toUInt(&ok);
    if (!ok || (scheme != kPrefersDark && scheme != kPrefersLight)) {
        return std::nullopt;
    }
    return scheme == kPrefersDark;
}

bool timedOut(const QDBusError& error) {
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout;
}

}  // namespace

DesktopColourScheme::DesktopColourScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) {
        return;
    }
    // The slot is found by its signature, whose QDBusVariant Qt registers only at first use: until
    // then the connection would silently not be made.
    qRegisterMetaType<QDBusVariant>();
    // No sender named: naming the portal would make Qt look its owner up with a blocking call.
    bus_.connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(kFirstCallLimitMs);
}

void DesktopColourScheme::read(int limitMs) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    message.setArguments({appearance, colourScheme});
    read_ = bus_.asyncCall(message, limitMs);
    answered_ = false;
    auto* watcher = new QDBusPendingCallWatcher(*read_, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        answered();
    });
}

std::optional<bool> DesktopColourScheme::firstAnswer() {
    if (!bus_.isConnected()) {
        return std::nullopt;
    }
    read_->waitForFinished();
    answered();
    return dark_;
}

void DesktopColourScheme::answered() {
    if (answered_) {
        return;
    }
    answered_ = true;
    const QDBusMessage reply = read_->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        publish(prefersDark(reply.arguments().constFirst()));
    } else if (timedOut(read_->error()) && !askedAgain_) {
        askedAgain_ = true;
        read(kSecondCallLimitMs);
    }
}

void DesktopColourScheme::settingChanged(const QString& group, const QString& key,
                                         const QDBusVariant& value) {
    if (group == appearance && key == colourScheme) {
        publish(prefersDark(value.variant()));
    }
}

void DesktopColourScheme::publish(std::optional<bool> dark) {
    if (!dark || dark == dark_) {
        return;
    }
    dark_ = dark;
    emit changed(*dark);
}

}  // namespace corvantis
