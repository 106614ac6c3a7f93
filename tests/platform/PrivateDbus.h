/*
 * Gives tests a message bus apart from the user's session. PrivateBus writes a configuration into
 * a temporary folder, starts dbus-daemon with it, reads the address from its output and hands out
 * connections. FakeDbusService takes one of them, claims a path and a name, and records each call
 * under a mutex before the handler answers it. The structs and their stream operators give the
 * wire form of the replies. Build the bus first, check started(), and let the services go before
 * it, while their names can still be given up.
 */
#pragma once

// A private D-Bus daemon for one test, and fake services on it that answer from a thread of their
// own, so that the blocking calls of the code under test find them answering.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <vector>

struct DbusStringPair {
    QString first;
    QString second;
};
struct DbusStringTriple {
    QString first;
    QString second;
    QString third;
};
// fcitx5's description of one input method: a(ssssssb).
struct DbusInputMethod {
    QString unique;
    QString name;
    QString nativeName;
    QString icon;
    QString label;
    QString language;
    bool configurable = false;
};
// The metatype declarations have to stand outside any namespace. The operators share the structs'
// namespace, so Qt's templates find them by argument lookup.
Q_DECLARE_METATYPE(DbusStringPair)
Q_DECLARE_METATYPE(DbusStringTriple)
Q_DECLARE_METATYPE(DbusInputMethod)

inline QDBusArgument& operator<<(QDBusArgument& argument, const DbusStringPair& value) {
    argument.beginStructure();
    argument << value.first << value.second;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, DbusStringPair& value) {
    argument.beginStructure();
    argument >> value.first >> value.second;
    argument.endStructure();
    return argument;
}
inline QDBusArgument& operator<<(QDBusArgument& argument, const DbusStringTriple& value) {
    argument.beginStructure();
    argument << value.first << value.second << value.third;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, DbusStringTriple& value) {
    argument.beginStructure();
    argument >> value.first >> value.second >> value.third;
    argument.endStructure();
    return argument;
}
// The order of streaming, not of declaration, sets the signature: six strings and a bool give
// (ssssssb). The reading operator must keep the same order.
inline QDBusArgument& operator<<(QDBusArgument& argument, const DbusInputMethod& value) {
    argument.beginStructure();
    argument << value.unique << value.name << value.nativeName << value.icon << value.label << value.language
             << value.configurable;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, DbusInputMethod& value) {
    argument.beginStructure();
    argument >> value.unique >> value.name >> value.nativeName >> value.icon >> value.label >>
        value.language >> value.configurable;
    argument.endStructure();
    return argument;
}

namespace corvantis {

// Event loops and D-Bus need an application object. A GUI one is made when missing, so that tests of
// window code sharing the process still find what they need; it is never destroyed, because Qt's
// own statics may be gone at exit.
inline void ensureDbusTestApplication() {
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are
        // static too.
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        static auto* application = new QGuiApplication(argc, argv);
        (void)application;
    }
    // Runs once however often the function is called, also when the application already existed. A
    // struct and the list of it are separate types and each needs registering.
    static const bool registered = [] {
        qDBusRegisterMetaType<DbusStringPair>();
        qDBusRegisterMetaType<QList<DbusStringPair>>();
        qDBusRegisterMetaType<DbusStringTriple>();
        qDBusRegisterMetaType<QList<DbusStringTriple>>();
        qDBusRegisterMetaType<DbusInputMethod>();
        qDBusRegisterMetaType<QList<DbusInputMethod>>();
        return true;
    }();
    (void)registered;
}

class PrivateBus {
  public:
    PrivateBus() {
        ensureDbusTestApplication();
        if (!dir_.isValid()) {
            return;
        }
        QFile config(dir_.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly)) {
            return;
        }
        // With unix:dir the daemon picks a socket name of its own in the folder, which is why the
        // address has to be read back. The policy lets any client own any name, so a fake can take
        // a well-known one.
        config.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig>\n"
            "  <type>session</type>\n  <listen>unix:dir=" +
            QFile::encodeName(dir_.path()) +
            "</listen>\n  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
        config.close();
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file=" + config.fileName()});
        const QDeadlineTimer deadline(10000);
        // Ends on a whole line, on the daemon's exit or after ten seconds. In the last two cases
        // there may be no line to read; address_ then stays empty and started() returns false.
        while (!daemon_.canReadLine() && daemon_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            daemon_.waitForReadyRead(100);
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }

    // The clients leave before the daemon is stopped. It gets five seconds to end by itself and is
    // then killed, so no process outlives the test.
    ~PrivateBus() {
        for (const QString& name : connections_) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished();
        }
    }

    bool started() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

    // Names follow the count: private-bus-0, then private-bus-1. Qt keeps them for the whole
    // process and each bus starts again at 0, so one bus must be gone before another connects.
    QDBusConnection connect() {
        const QString name = QStringLiteral("private-bus-%1").arg(connections_.size());
        connections_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

  private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// Owns a service name and answers every call to one object path with `handler`'s reply arguments
// (or an error, when the handler returns nothing). The calls it saw are kept for the test.
class FakeDbusService {
  public:
    using Handler = std::function<std::optional<QVariantList>(const QDBusMessage& call)>;

    FakeDbusService(PrivateBus& bus, const QString& service, const QString& path, Handler handler)
        : connection_(bus.connect()), object_(new Object(this, std::move(handler))) {
        object_->moveToThread(&thread_);
        thread_.start();
        // The object already lives on the running thread here, and its path is registered before
        // the name, so a caller who sees the name finds something answering. If the path fails,
        // the name is not claimed.
        registered_ =
            connection_.registerVirtualObject(path, object_) && connection_.registerService(service);
        path_ = path;
        service_ = service;
    }

    // The name is given up, so that a later fake may own it on the same bus.
    ~FakeDbusService() {
        // Calls are cut off first, then the thread is waited for, and only then is the object
        // deleted: a handler may still be running in it until wait() returns.
        connection_.unregisterService(service_);
        connection_.unregisterObject(path_);
        thread_.quit();
        thread_.wait();
        delete object_;
    }

    bool registered() const { return registered_; }

    std::vector<QDBusMessage> calls() {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

  private:
    class Object : public QDBusVirtualObject {
      public:
        Object(FakeDbusService* owner, Handler handler) : owner_(owner), handler_(std::move(handler)) {}
        QString introspect(const QString&) const override { return {}; }
        // Runs on the service's thread, so whatever the handler shares with the test needs its own
        // locking. The call is recorded before the reply goes out, so a test holding the reply
        // finds it in calls(). The mutex is free again when the handler runs, so the handler may
        // use calls() itself.
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            {
                QMutexLocker lock(&owner_->mutex_);
                owner_->calls_.push_back(message);
            }
            const auto reply = handler_(message);
            // An empty list is still a successful reply, one without arguments; only a missing
            // value becomes an error.
            connection.send(reply ? message.createReply(*reply)
                                  : message.createErrorReply(QDBusError::Failed, "refused by the fake"));
            return true;
        }

      private:
        FakeDbusService* owner_;
        Handler handler_;
    };

    QDBusConnection connection_;
    QThread thread_;
    Object* object_;
    QString path_;
    QString service_;
    bool registered_ = false;
    QMutex mutex_;
    std::vector<QDBusMessage> calls_;
};

}  // namespace corvantis
