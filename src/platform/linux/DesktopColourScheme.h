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
    // nothing without a portal or a preference. A portal that answers later is followed through
    // `changed`.
    std::optional<bool> firstAnswer();

  signals:
    // The preference the desktop states from now on (after the first answer, or when it changes).
    void changed(bool dark);

  private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    void read(int limitMs);
    void answered();
    void publish(std::optional<bool> dark);

    QDBusConnection bus_;
    std::optional<QDBusPendingCall> read_;
    std::optional<bool> dark_;
    bool answered_ = false;
    bool askedAgain_ = false;
};

}  // namespace corvantis
