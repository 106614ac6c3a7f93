#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace corvantis {

// One running program per user, as freedesktop applications do it: the first launch owns a well-known
// name on the session bus, and a later launch asks the owner to activate (show its window) and ends.
// Owning the name is one atomic request to the bus, so two launches at the same moment cannot both
// win. Nothing is written to any folder and no connection is kept per caller; the bus is the user's own,
// and the owner's and every caller's user are checked all the same.
class SessionBusInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

  public:
    static inline const QString defaultName = QStringLiteral("org.corvantis.Corvantis");

    enum class Claim {
        // This process owns the name: it is the running program.
        owner,
        // Another copy of this user's program owns it and was asked to show itself.
        handedOver,
        // Another copy owns it but did not answer in time.
        unresponsive,
        // A process of another user holds the name: it is never asked anything.
        foreignOwner,
        // No session bus: nothing can tell whether another copy runs.
        noBus,
    };

    explicit SessionBusInstance(QDBusConnection bus = QDBusConnection::sessionBus(),
                                const QString& name = defaultName, QObject* parent = nullptr);
    ~SessionBusInstance() override;

    Claim claim();

    // The owner's object path, derived from the name as the freedesktop interface asks.
    const QString& objectPath() const { return path_; }

    // Runs in the owner each time a later launch of the same user asks for the window.
    std::function<void()> onActivate;

  public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

  private:
    bool sameUser(const QString& service) const;
    Claim askOwnerToActivate();

    QDBusConnection bus_;
    QString name_;
    QString path_;
    bool owner_ = false;
};

}  // namespace corvantis
