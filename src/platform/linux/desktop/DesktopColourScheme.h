#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <optional>

class QDBusVariant;

namespace corvantis {

// The desktop's colour-scheme preference, as the XDG desktop portal publishes it
// (org.freedesktop.appearance color-scheme): dark, light, or no preference. The first answer is asked
// for without waiting, so the program can build meanwhile; later changes arrive as `changed`.
class DesktopColourScheme : public QObject {
    Q_OBJECT

  public:
    explicit DesktopColourScheme(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    // Waits for the first answer at most the call's short time limit; true for dark, false for light,
    // nothing without a running portal or a preference. A portal that answers later is followed
    // through `changed`, as is one that the bus starts for `readDeferred`.
    std::optional<bool> firstAnswer();

  public slots:
    // Asks again, letting the bus start the portal, when the first call found none running; for once
    // the window is up, so that nothing it shows waits for the portal to start.
    void readDeferred();

  signals:
    // The preference the desktop states from now on (after the first answer, or when it changes).
    void changed(bool dark);

  private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    void read(int limitMs, bool startPortal);
    void answered();
    void publish(std::optional<bool> dark);

    QDBusConnection bus_;
    std::optional<QDBusPendingCall> read_;
    std::optional<bool> dark_;
    bool answered_ = false;
    bool askedAgain_ = false;
    bool deferred_ = false;
    int calls_ = 0;
};

}  // namespace corvantis
