#include "PortalScreenshot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>
#include <exception>

#include "ConfigFile.h"

namespace corvantis {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The portal's answer codes: 0 success, 1 cancelled by the user, 2 anything else.
constexpr uint kCancelled = 1;
// Larger than the PNG of any screen there is.
constexpr std::size_t kMaxImageBytes = 256 * 1024 * 1024;
constexpr int kCompositorAnswerMs = 5000;
// The portal answers a request at once, but the bus may have to start it (and its desktop's backend)
// for this call, which takes seconds on a busy machine. The application bounds the whole capture.
constexpr int kPortalAnswerMs = 45000;

// Waits for the Response signal of one portal request.
class Response : public QObject {
    Q_OBJECT
  public:
    uint code = 2;
    QVariantMap results;
    QEventLoop loop;

  public slots:
    void received(uint responseCode, const QVariantMap& answer) {
        code = responseCode;
        results = answer;
        loop.quit();
    }
};

// The request's object path is known before the call, so its answer cannot slip past us.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalOutcome readPicture(const QVariantMap& results) {
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        return {std::nullopt, false,
                QStringLiteral("the portal's picture cannot be read: ") + uri.toString()};
    }
    try {
        // A regular file only: a FIFO or a device in its place is refused rather than waited on.
        const std::string bytes =
            ConfigFile::readBytes(QFile::encodeName(uri.toLocalFile()).toStdString(), kMaxImageBytes);
        return {QByteArray::fromStdString(bytes), false, {}};
    } catch (const std::exception& error) {
        return {std::nullopt, false,
                QStringLiteral("the portal's picture cannot be read: ") + QString::fromUtf8(error.what())};
    }
}

// KWin 5 takes screenshots in an effect that runs only while it composites with OpenGL. Without it
// KWin has no screenshot object, and its portal answers every request as if the user had cancelled:
// asking KWin first gives the user the real reason instead.
std::optional<QString> compositorRefusal(const QDBusConnection& bus) {
    const QString kwin = QStringLiteral("org.kde.KWin");
    const QDBusConnectionInterface* names = bus.interface();
    if (names == nullptr || !names->isServiceRegistered(kwin).value()) {
        return std::nullopt;
    }
    const QDBusMessage introspect = QDBusMessage::createMethodCall(
        kwin, QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusMessage reply = bus.call(introspect, QDBus::Block, kCompositorAnswerMs);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
        return QStringLiteral("KWin offers no screenshots while it draws without OpenGL");
    }
    return std::nullopt;
}

}  // namespace

PortalOutcome takePortalScreenshot(bool interactive) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return {std::nullopt, false, QStringLiteral("no session bus for the screenshot portal")};
    }
    if (const auto refusal = compositorRefusal(bus)) {
        return {std::nullopt, false, *refusal};
    }
    const QString token = QStringLiteral("corvantis%1").arg(QRandomGenerator::global()->generate());
    Response response;
    bus.connect(portalService, requestPath(bus, token), requestInterface, QStringLiteral("Response"),
                &response, SLOT(received(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface,
                                                       QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("interactive"), interactive},
                              {QStringLiteral("modal"), true}};
    call << QString() << options;
    const QDBusReply<QDBusObjectPath> handle = bus.call(call, QDBus::Block, kPortalAnswerMs);
    if (!handle.isValid()) {
        if (handle.error().type() == QDBusError::NoReply) {
            return {std::nullopt, false, QStringLiteral("the screenshot portal did not answer")};
        }
        return {std::nullopt, false,
                QStringLiteral("the screenshot portal refused: ") + handle.error().message()};
    }
    // A request the desktop answers at another path (older portals) is followed there.
    if (handle.value().path() != requestPath(bus, token)) {
        bus.connect(portalService, handle.value().path(), requestInterface, QStringLiteral("Response"),
                    &response, SLOT(received(uint, QVariantMap)));
    }
    // No time limit here: the application's watchdog ends this tool when the user walks away.
    response.loop.exec();
    if (response.code == 0) {
        return readPicture(response.results);
    }
    if (response.code == kCancelled) {
        return {std::nullopt, true, QStringLiteral("the capture was cancelled")};
    }
    return {std::nullopt, false, QStringLiteral("the desktop's screenshot portal failed")};
}

}  // namespace corvantis

#include "PortalScreenshot.moc"
