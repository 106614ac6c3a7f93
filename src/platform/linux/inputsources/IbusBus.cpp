/*
 * Opens a separately named D-Bus connection to the address the ibus command prints, and reads or
 * sets the global engine over it. Construction runs the command and connects at once. If that
 * fails the object still exists with an unconnected connection, which connected() reveals. Setting
 * an engine is confirmed by reading it back.
 */
#include "inputsources/IbusBus.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <atomic>

#include "inputsources/InputSourceDbus.h"

namespace corvantis {

namespace {

const InputSourceDbusObject& daemon() {
    static const InputSourceDbusObject object{"org.freedesktop.IBus", "/org/freedesktop/IBus",
                                              "org.freedesktop.IBus"};
    return object;
}

QString uniqueConnectionName() {
    // Qt keeps connections by name, so two objects sharing a name would share one connection, and
    // destroying either would disconnect the other's name. The atomic counter keeps names distinct
    // across threads.
    static std::atomic<unsigned> next{0};
    return QStringLiteral("corvantis-ibus-%1").arg(next++);
}

QDBusConnection connectTo(const InputSourceCommandRunner& run, const QString& name) {
    const auto address = IbusBus::address(run);
    return address ? QDBusConnection::connectToBus(QString::fromStdString(*address), name)
                   : QDBusConnection(name);
}

// An IBusEngineDesc as IBus serializes it, ("IBusEngineDesc", attachments, name, long name, ...), with
// the variants D-Bus properties wrap it in.
std::optional<std::string> engineName(QVariant value) {
    // The value may sit in more than one variant, so unwrapping goes on until something else
    // appears.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto description = value.value<QDBusArgument>();
    // Only the leading fields are read, so only they are checked; what follows the name may
    // differ.
    if (!description.currentSignature().startsWith(QLatin1String("(sa{sv}s"))) {
        return std::nullopt;
    }
    QString type;
    QVariantMap attachments;
    QString name;
    description.beginStructure();
    description >> type >> attachments >> name;
    description.endStructure();
    if (type != QLatin1String("IBusEngineDesc") || name.isEmpty()) {
        return std::nullopt;
    }
    return name.toStdString();
}

}  // namespace

// name_ is declared before connection_ and so is initialized first, which connectTo() depends on.
IbusBus::IbusBus(const InputSourceCommandRunner& run)
    : name_(uniqueConnectionName()), connection_(connectTo(run, name_)) {}

IbusBus::~IbusBus() {
    // This removes the name from Qt's list; the connection itself closes once the last
    // QDBusConnection referring to it, connection_ included, is gone.
    QDBusConnection::disconnectFromBus(name_);
}

std::optional<std::string> IbusBus::address(const InputSourceCommandRunner& run) {
    const auto printed = run("ibus", {"address"});
    const QString address = printed ? QString::fromStdString(*printed).trimmed() : QString();
    // The command's output can be the literal text "(null)" in place of an address.
    if (address.isEmpty() || address == QLatin1String("(null)")) {
        return std::nullopt;
    }
    return address.toStdString();
}

std::optional<std::string> IbusBus::globalEngine() const {
    static const InputSourceDbusObject properties{daemon().service, daemon().path,
                                                  "org.freedesktop.DBus.Properties"};
    const auto reply =
        InputSourceDbus::call(connection_, properties, "Get", {daemon().interface, "GlobalEngine"}, "v");
    return reply ? engineName(reply->arguments().at(0)) : std::nullopt;
}

bool IbusBus::setGlobalEngine(const std::string& engine) const {
    // An empty name is refused before any call. A nullopt from globalEngine() compares unequal, so
    // a failed read-back gives false.
    return !engine.empty() &&
           InputSourceDbus::call(connection_, daemon(), "SetGlobalEngine", {QString::fromStdString(engine)},
                                 "")
               .has_value() &&
           globalEngine() == engine;
}

}  // namespace corvantis
