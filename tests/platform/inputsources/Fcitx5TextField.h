/*
 * Plays an application's text field towards a running fcitx5 over D-Bus. Construction creates an
 * input context, subscribes to its signals and gives it focus; destruction removes it again. Keys
 * go out through deliver(), and text comes back as signals that received() adds to the field.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>

#include "PrivateDbus.h"
#include "TextField.h"

namespace corvantis {

// An application's text field on fcitx5: an input context of its own, focused, through fcitx5's D-Bus
// frontend as its toolkit modules use it.
class Fcitx5TextField : public QObject, public TextField {
    Q_OBJECT

  public:
    explicit Fcitx5TextField(QDBusConnection connection) : connection_(std::move(connection)) {
        QDBusMessage create =
            QDBusMessage::createMethodCall("org.fcitx.Fcitx5", "/org/freedesktop/portal/inputmethod",
                                           "org.fcitx.Fcitx.InputMethod1", "CreateInputContext");
        create << QVariant::fromValue(QList<DbusStringPair>{{"program", "corvantis-test"}});
        // On an error, a timeout or an empty reply the path stays empty, which focused() reports
        // and the destructor checks.
        const QDBusMessage created = connection_.call(create, QDBus::Block, 5000);
        if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) {
            return;
        }
        path_ = created.arguments().at(0).value<QDBusObjectPath>().path();
        // Connected before FocusIn, so that nothing sent from then on is missed. The empty service
        // name leaves the sender open; the path narrows it to this context.
        for (const char* signal : {"CommitString", "ForwardKey"}) {
            connection_.connect({}, path_, kInputContext, signal, this, SLOT(received(QDBusMessage)));
        }
        call("FocusIn", {});
    }
    ~Fcitx5TextField() override {
        if (!path_.isEmpty()) {
            call("DestroyIC", {});
        }
    }

    bool focused() const { return !path_.isEmpty(); }

  public slots:
    void received(const QDBusMessage& signal) {
        if (signal.member() == QLatin1String("CommitString")) {
            commit(signal.arguments().value(0).toString());
        } else if (signal.arguments().size() == 3 && !signal.arguments().at(2).toBool()) {
            // A key handed back is typed as it is, but only on its press; counting the release too
            // would double the character.
            insert(signal.arguments().at(0).toUInt());
        }
    }

  protected:
    // QtDBus derives the call's signature from the argument types, so the unsigned values must
    // stay unsigned. Evdev code 30, for example, is sent as 38.
    bool deliver(uint keyval, uint evdevCode, bool shift, bool release) override {
        // X's key codes: the evdev code plus 8.
        const QDBusMessage reply =
            call("ProcessKeyEvent", {keyval, evdevCode + 8, shift ? 1U : 0U, release, 0U});
        // A failed call counts as a key that fcitx5 did not take.
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

  private:
    static constexpr const char* kInputContext = "org.fcitx.Fcitx.InputContext1";

    QDBusMessage call(const QString& method, const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall("org.fcitx.Fcitx5", path_, kInputContext, method);
        message.setArguments(arguments);
        return connection_.call(message, QDBus::Block, 5000);
    }

    QDBusConnection connection_;
    QString path_;
};

}  // namespace corvantis
