/*
 * Shows a file in the file manager over D-Bus without waiting for the reply, and opens the file's
 * folder when the call can't be made or fails. `done` gets the outcome on either path: before
 * revealFile returns when the bus is not connected, later from the event loop otherwise.
 */
#include "desktop/DesktopWorkspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

namespace corvantis {

namespace {

// Long enough for the bus to start a file manager that is not running yet.
constexpr int kShowItemsLimitMs = 10000;

}  // namespace

DesktopWorkspace::DesktopWorkspace()
    : DesktopWorkspace(QDBusConnection::sessionBus(),
                       [](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

DesktopWorkspace::DesktopWorkspace(QDBusConnection bus, UrlOpener openUrl)
    : bus_(std::move(bus)), openUrl_(std::move(openUrl)) {}

bool DesktopWorkspace::openPrivacyPane(const std::string&) {
    return false;
}

void DesktopWorkspace::revealFile(const std::filesystem::path& file, std::function<void(Revealed)> done) {
    const QString path = QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath();
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    // Holds copies instead of `this`, so the fallback still works if the workspace is gone when
    // the reply arrives.
    auto openFolder = [openUrl = openUrl_, folder, done] {
        done(openUrl(folder) ? Revealed::folderOpened : Revealed::nothing);
    };
    if (!bus_.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Has no parent and deletes itself once the reply is handled; a time-out arrives as an error
    // and opens the folder too.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kShowItemsLimitMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openFolder, done](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             openFolder();
                         } else {
                             done(Revealed::selected);
                         }
                         finished->deleteLater();
                     });
}

}  // namespace corvantis
