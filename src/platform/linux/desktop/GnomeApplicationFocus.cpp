#include "desktop/GnomeApplicationFocus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace corvantis {
namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensions = QStringLiteral("org.gnome.Shell.Extensions");

// The Shell's ExtensionState values.
enum ShellExtensionState {
    enabled = 1,
    disabled = 2,
    error = 3,
    outOfDate = 4,
    initialized = 6,
    uninstalled = 99
};

}  // namespace

GnomeApplicationFocus::GnomeApplicationFocus(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(bus), receiver_(bus, kShell), uuid_(legacyExtensionUuid) {
    // The extension may report before the Shell has said it is enabled; its last word counts then.
    receiver_.onReport = [this](const WindowReport& news) {
        last_ = news;
        if (state() == State::following)
            report(news.focused, news.windows);
    };
}

QString GnomeApplicationFocus::uuidFor(const QString& version) {
    bool number = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&number);
    return number && major < 45 ? legacyExtensionUuid : extensionUuid;
}

ApplicationFocus::State GnomeApplicationFocus::stateOf(const QVariantMap& info) {
    if (info.isEmpty())
        return State::extensionMissing;
    switch (info.value(QStringLiteral("state")).toInt()) {
        case enabled:
            return State::following;
        case disabled:
        case initialized:
            return State::extensionDisabled;
        case uninstalled:
            return State::extensionMissing;
        case error:
        case outOfDate:
        default:
            return State::extensionFailed;
    }
}

void GnomeApplicationFocus::start() {
    if (started_)
        return;
    started_ = true;
    if (!receiver_.listen()) {
        setState(State::unsupported);
        return;
    }
    bus_.connect(kShell, kShellPath, kExtensions, QStringLiteral("ExtensionStateChanged"), this,
                 SLOT(extensionStateChanged(QString, QVariantMap)));
    // A Shell that restarts (on X11) loads its extensions again.
    auto* watcher = new QDBusServiceWatcher(kShell, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { shellChanged(owner); });
    askVersion();
}

void GnomeApplicationFocus::shellChanged(const QString& owner) {
    if (owner.isEmpty())
        become(State::starting);
    else
        askVersion();
}

// The Shell's version decides which form of the extension is the one to ask about.
void GnomeApplicationFocus::askVersion() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kShell, kShellPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kShell << QStringLiteral("ShellVersion");
    get.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *done;
        if (reply.isError()) {
            setState(State::unsupported);
            return;
        }
        uuid_ = uuidFor(reply.value().variant().toString());
        askState();
    });
}

void GnomeApplicationFocus::askState() {
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kShell, kShellPath, kExtensions, QStringLiteral("GetExtensionInfo"));
    ask << uuid_;
    ask.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *done;
        become(reply.isError() ? State::unsupported : stateOf(reply.value()));
    });
}

void GnomeApplicationFocus::extensionStateChanged(const QString& uuid, const QVariantMap& info) {
    if (uuid != uuid_)
        return;
    become(stateOf(info));
}

// Reports count only while the extension is enabled; one that stops takes its word with it.
void GnomeApplicationFocus::become(State next) {
    if (next == State::following)
        report(last_.focused, last_.windows);
    else
        last_ = WindowReport{};
    setState(next);
}

void GnomeApplicationFocus::enableExtension() {
    QDBusMessage enable =
        QDBusMessage::createMethodCall(kShell, kShellPath, kExtensions, QStringLiteral("EnableExtension"));
    enable << uuid_;
    enable.setAutoStartService(false);
    bus_.asyncCall(enable);
}

}  // namespace corvantis
