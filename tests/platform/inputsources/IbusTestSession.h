#pragma once

// A real ibus-daemon with ibus-hangul for one test: the daemon and its engines keep their settings in a
// key file of their own and talk on a private session bus, so that nothing of the user's IBus is touched.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <string>
#include <vector>

#include "PrivateDbus.h"
#include "inputsources/InputSourceCommand.h"

namespace corvantis {

class IbusTestSession {
  public:
    // `hangulSettings`: lines of ibus-hangul's settings group in GVariant text
    // ("initial-input-mode='hangul'").
    explicit IbusTestSession(const QStringList& hangulSettings = {}) {
        if (QStandardPaths::findExecutable("ibus-daemon").isEmpty() ||
            !QFile::exists("/usr/libexec/ibus-engine-hangul")) {
            skipReason_ = "ibus or ibus-hangul is not installed (scripts/deps.sh installs them)";
            return;
        }
        if (!bus_.started() || !home_.isValid()) {
            skipReason_ = "no private D-Bus daemon";
            return;
        }
        writeSettings(hangulSettings);
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "IBUS_ADDRESS", "IBUS_ADDRESS_FILE"}) {
            environment_.remove(variable);
        }
        environment_.insert("HOME", home_.path());
        environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment_.insert("XDG_CACHE_HOME", home_.filePath("cache"));
        environment_.insert("GSETTINGS_BACKEND", "keyfile");
        environment_.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        daemon_.setProcessEnvironment(environment_);
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // ibus-hangul will not start without a configuration service: the one that keeps nothing.
        daemon_.start("ibus-daemon", {"--panel=disable", "--emoji-extension=disable",
                                      "--config=/usr/libexec/ibus-memconf", "--cache=none"});
        // Up once it lists the Hangul engine and its configuration service answers.
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && daemon_.state() != QProcess::NotRunning) {
            const auto engines = run("ibus", {"list-engine"});
            if (engines && engines->find("hangul") != std::string::npos && configured()) {
                return;
            }
            QThread::msleep(100);
        }
        skipReason_ = "ibus-daemon did not list ibus-hangul: " + daemon_.readAll().right(600).toStdString();
    }

    ~IbusTestSession() {
        if (daemon_.state() != QProcess::NotRunning) {
            run("ibus", {"exit"});
            if (!daemon_.waitForFinished(5000)) {
                daemon_.kill();
                daemon_.waitForFinished();
            }
        }
    }

    // Why the session cannot be had here; empty when it runs.
    const std::string& skipReason() const { return skipReason_; }

    // Runs a command as a program of this session would (the backends' `ibus` and `gsettings`).
    std::optional<std::string> run(const std::string& program, const std::vector<std::string>& arguments) {
        QStringList list;
        for (const std::string& argument : arguments) {
            list << QString::fromStdString(argument);
        }
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QString::fromStdString(program), list);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        return process.readAllStandardOutput().toStdString();
    }
    InputSourceCommandRunner runner() {
        return [this](const std::string& program, const std::vector<std::string>& arguments) {
            return run(program, arguments);
        };
    }

    QString address() {
        const auto printed = run("ibus", {"address"});
        return printed ? QString::fromStdString(*printed).trimmed() : QString();
    }

  private:
    bool configured() {
        const QString name = QStringLiteral("ibus-test-session-%1").arg(reinterpret_cast<quintptr>(this));
        bool registered = false;
        {
            const QDBusConnection connection = QDBusConnection::connectToBus(address(), name);
            if (connection.isConnected() && connection.interface() != nullptr) {
                registered =
                    connection.interface()->isServiceRegistered("org.freedesktop.IBus.Config").value();
            }
        }
        QDBusConnection::disconnectFromBus(name);
        return registered;
    }

    void writeSettings(const QStringList& hangulSettings) {
        QDir(home_.path()).mkpath("config/glib-2.0/settings");
        QFile file(home_.filePath("config/glib-2.0/settings/keyfile"));
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        file.write(
            "[org/freedesktop/ibus/general]\npreload-engines=['xkb:us::eng', 'hangul']\n\n"
            "[org/freedesktop/ibus/engine/hangul]\n");
        for (const QString& line : hangulSettings) {
            file.write(line.toUtf8() + "\n");
        }
    }

    PrivateBus bus_;
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess daemon_;
    std::string skipReason_;
};

}  // namespace corvantis
