// A stand-in for systemd-logind on a test's system bus: seat0 with one active session at a time, its
// user and its LockedHint, changed by lines on standard input and announced with PropertiesChanged as
// logind announces them. Each line is answered with "OK" on standard output once the change is out.
//
//   vm_fake_logind            (on the bus DBUS_SYSTEM_BUS_ADDRESS names)
//   active UID | none | lock | unlock | quit
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <string>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString seatPath = QStringLiteral("/org/freedesktop/login1/seat/seat0");
const QString sessionRoot = QStringLiteral("/org/freedesktop/login1/session");
const QString seatInterface = QStringLiteral("org.freedesktop.login1.Seat");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// The one state of the fake: the command handler in main() writes it, and Logind reads it afresh
// for each answer, so a Get after a signal returns the value just announced.
struct Seat {
    // Grows with each "active" line and is never reset, so a new session never takes over the id
    // or path of an earlier one.
    int serial = 0;
    bool active = false;
    uint uid = 0;
    bool locked = false;

    // With no active session the id is empty and the path is "/", because D-Bus does not allow an
    // empty object path. The first session has id "1" and a path ending in "/session/_1".
    QString sessionId() const { return active ? QString::number(serial) : QString(); }
    QString sessionPath() const {
        return active ? sessionRoot + QStringLiteral("/_") + sessionId() : QStringLiteral("/");
    }
};

// Builds the D-Bus structure (so), a string and an object path. Wrapping the path in
// QDBusObjectPath matters: a plain QString would be sent as type s and change the signature.
QVariant pair(const QString& id, const QString& path) {
    QDBusArgument argument;
    argument.beginStructure();
    argument << id << QDBusObjectPath(path);
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// The same for a user, with signature (uo): uid 1000 goes with a path ending in "/user/_1000".
QVariant userPair(uint uid) {
    QDBusArgument argument;
    argument.beginStructure();
    argument << uid
             << QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/user/_") + QString::number(uid));
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// Answers property reads for the whole tree below the registered path. Keeps a reference to the
// Seat, which must therefore outlive it; main() declares the Seat first.
class Logind : public QDBusVirtualObject {
  public:
    explicit Logind(Seat& seat) : seat_(seat) {}

    QString introspect(const QString&) const override { return {}; }

    // Returning true says that a reply has been sent; returning false leaves the message to Qt as
    // unhandled, so no branch may do both.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != properties)
            return false;
        const QString path = message.path();
        const bool isSeat = path == seatPath;
        // Only the present session has an object. After a second "active" line, session/_2 answers
        // and session/_1 is an unknown object.
        const bool isSession = seat_.active && path == seat_.sessionPath();
        if (!isSeat && !isSession) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), path));
            return true;
        }
        // The path alone chooses the set of properties; the interface named in the arguments plays
        // no part.
        const QVariantMap values = isSeat ? seatValues() : sessionValues();
        if (message.member() == QStringLiteral("GetAll")) {
            connection.send(message.createReply(QVariant::fromValue(values)));
            return true;
        }
        // The arguments of Get are the interface and then the property name, hence index 1 below.
        if (message.member() == QStringLiteral("Get") && message.arguments().size() == 2) {
            const QString name = message.arguments().at(1).toString();
            if (!values.contains(name)) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name));
                return true;
            }
            // Get is declared to return a variant, so the value is wrapped in QDBusVariant; sent
            // bare, it would carry its own type's signature.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(values.value(name)))));
            return true;
        }
        return false;
    }

    // Public because main() announces this same map, which keeps the signal and a later Get in
    // agreement.
    QVariantMap seatValues() const {
        return {{QStringLiteral("ActiveSession"), pair(seat_.sessionId(), seat_.sessionPath())}};
    }
    // "Active" can be a constant: handleMessage() answers for a session only while it is the
    // active one.
    QVariantMap sessionValues() const {
        return {{QStringLiteral("User"), userPair(seat_.uid)},
                {QStringLiteral("Active"), true},
                {QStringLiteral("LockedHint"), seat_.locked},
                {QStringLiteral("Class"), QStringLiteral("user")}};
    }

  private:
    Seat& seat_;
};

void announce(const QString& path, const QString& interface, const QVariantMap& changed) {
    auto signal = QDBusMessage::createSignal(path, properties, QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the invalidated names. The last list
    // is empty because the new values are sent along.
    signal << interface << QVariant::fromValue(changed) << QStringList();
    QDBusConnection::systemBus().send(signal);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Seat seat;
    Logind logind(seat);
    QDBusConnection bus = QDBusConnection::systemBus();
    // The object is registered before the name is taken, so a client that sees the service appear
    // can query it at once.
    if (!bus.isConnected() ||
        !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                   QDBusConnection::SubPath) ||
        !bus.registerService(service)) {
        std::fprintf(stderr, "vm_fake_logind: cannot take org.freedesktop.login1 on the system bus\n");
        return 1;
    }
    std::printf("READY\n");
    // Standard output is fully buffered on a pipe, so without the flush the reader would not get
    // the line in time.
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds an unfinished line between reads, since a read may end in the middle of a command.
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // End of input or a read error ends the program, so it does not outlive the process that
        // feeds it.
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, static_cast<std::size_t>(got));
        // One read can bring several lines: "active 1000" and "lock" together take two passes and
        // get two answers.
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const QString line = QString::fromStdString(pending.substr(0, end)).trimmed();
            pending.erase(0, end + 1);
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A blank line is skipped without an "OK".
            if (words.isEmpty())
                continue;
            if (words[0] == QStringLiteral("active") && words.size() == 2) {
                // Becoming active always means a new session, unlocked, even for the same user.
                // The state is complete before the signal goes out.
                ++seat.serial;
                seat.active = true;
                seat.uid = words[1].toUInt();
                seat.locked = false;
                announce(seatPath, seatInterface, logind.seatValues());
            } else if (words[0] == QStringLiteral("none")) {
                seat.active = false;
                announce(seatPath, seatInterface, logind.seatValues());
            } else if (words[0] == QStringLiteral("lock") || words[0] == QStringLiteral("unlock")) {
                // The state is kept even without a session, but there is then no object to
                // announce it on, and the next "active" clears it.
                seat.locked = words[0] == QStringLiteral("lock");
                if (seat.active)
                    announce(seat.sessionPath(), sessionInterface,
                             {{QStringLiteral("LockedHint"), seat.locked}});
            } else if (words[0] == QStringLiteral("quit")) {
                // This only asks the event loop to end, so the line is still answered below before
                // the program exits.
                QCoreApplication::quit();
            }
            // A round trip to the bus: the signals above have left before the test hears "OK".
            bus.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
            std::printf("OK\n");
            std::fflush(stdout);
        }
    });
    return QCoreApplication::exec();
}
