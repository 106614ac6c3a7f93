#include "desktop/KWinApplicationFocus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QFileInfo>

namespace corvantis {
namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");

}  // namespace

KWinApplicationFocus::KWinApplicationFocus(QDBusConnection bus, QString scriptPath, QObject* parent)
    : QObject(parent), bus_(bus), scriptPath_(std::move(scriptPath)), receiver_(bus, kKWin) {
    receiver_.onReport = [this](const WindowReport& news) {
        report(news.focused, news.windows);
        setState(State::following);
    };
}

void KWinApplicationFocus::call(const QString& path, const QString& interface, const QString& method,
                                const QVariantList& arguments,
                                std::function<void(const QDBusMessage&)> answered) {
    QDBusMessage message = QDBusMessage::createMethodCall(kKWin, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [answered](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        answered(done->reply());
    });
}

void KWinApplicationFocus::start() {
    if (started_)
        return;
    started_ = true;
    if (!QFileInfo(scriptPath_).isFile() || !receiver_.listen()) {
        setState(State::unsupported);
        return;
    }
    // A KWin that starts again (after a crash) has lost the script: it is loaded into the new one.
    auto* watcher = new QDBusServiceWatcher(kKWin, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                if (owner.isEmpty())
                    report(Window{}, {});
                else
                    loadAfresh();
            });
    loadAfresh();
}

// A script left loaded by an earlier run is taken out first: loading it again is what makes it
// report the window active now.
void KWinApplicationFocus::loadAfresh() {
    call(kScripting, kScriptingInterface, QStringLiteral("isScriptLoaded"), {pluginName},
         [this](const QDBusMessage& answer) {
             if (answer.type() == QDBusMessage::ErrorMessage) {
                 setState(State::unsupported);
                 return;
             }
             if (answer.arguments().value(0).toBool())
                 call(kScripting, kScriptingInterface, QStringLiteral("unloadScript"), {pluginName},
                      [this](const QDBusMessage&) { loadScript(); });
             else
                 loadScript();
         });
}

void KWinApplicationFocus::loadScript() {
    call(kScripting, kScriptingInterface, QStringLiteral("loadScript"), {scriptPath_, pluginName},
         [this](const QDBusMessage& answer) {
             if (answer.type() == QDBusMessage::ErrorMessage || answer.arguments().value(0).toInt() < 0) {
                 setState(State::unsupported);
                 return;
             }
             // Runs every script loaded but not yet running: ours.
             call(kScripting, kScriptingInterface, QStringLiteral("start"), {},
                  [this](const QDBusMessage& started) {
                      if (started.type() == QDBusMessage::ErrorMessage)
                          setState(State::unsupported);
                  });
         });
}

}  // namespace corvantis
