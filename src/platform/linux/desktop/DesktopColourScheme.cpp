#include "desktop/DesktopColourScheme.h"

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

// Short, since the window's first paint may be waiting for it; a running portal too slow to answer is
// asked once more, without anyone waiting, and the window follows its later answer.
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

// What the bus answers at once, without starting it, for a portal that is not running (Qt has no
// type of its own for the name dbus-daemon uses).
bool notRunning(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown ||
           error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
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
    // Only a portal that runs already is asked now: starting one takes longer than this program's whole
    // start and competes with it for the processor, so that waits for the first paint (readDeferred).
    read(kFirstCallLimitMs, false);
}

void DesktopColourScheme::read(int limitMs, bool startPortal) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    message.setArguments({appearance, colourScheme});
    message.setAutoStartService(startPortal);
    read_ = bus_.asyncCall(message, limitMs);
    answered_ = false;
    auto* watcher = new QDBusPendingCallWatcher(*read_, this);
    // An earlier call, already answered through firstAnswer, must not take the place of this one.
    const int call = ++calls_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, call] {
        watcher->deleteLater();
        if (call == calls_) {
            answered();
        }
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
        read(kSecondCallLimitMs, true);
    } else if (notRunning(read_->error()) && !askedAgain_) {
        deferred_ = true;
    }
}

void DesktopColourScheme::readDeferred() {
    if (deferred_) {
        deferred_ = false;
        askedAgain_ = true;
        read(kSecondCallLimitMs, true);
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
