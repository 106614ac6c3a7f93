#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <utility>

namespace corvantis {

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
constexpr int connectTimeoutMs = 500;
constexpr qsizetype maxRequestSize = 64;

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    path_ = QDir(runtime).filePath(name);
}

bool SingleInstance::handOverToRunning() {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return false;
    }
    socket.write(showRequest);
    socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(std::function<void()> onShow) {
    onShow_ = std::move(onShow);
    server_ = new QLocalServer(this);
    // Only this user may talk to the running program.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        // Nobody answered a moment ago, so a socket file left there is stale.
        QLocalServer::removeServer(path_);
        if (!server_->listen(path_)) {
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const QByteArray request = socket->read(maxRequestSize);
                // Any other text is ignored: the socket can only ever ask for the window.
                if (request == showRequest && onShow_) {
                    onShow_();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

}  // namespace corvantis
