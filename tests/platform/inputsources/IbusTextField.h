/*
 * Plays an application's text field towards an ibus-daemon over D-Bus. The constructor opens a
 * connection of its own, has the daemon create an input context and focuses it. The inherited
 * type() sends each key through deliver(), which blocks until the context says whether it took the
 * key. Committed text and forwarded keys come back separately, as signals to received(), and join
 * the same text, so the Qt event loop has to run between keys.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>

#include "TextField.h"

namespace corvantis {

// An application's text field on IBus: an input context of its own on the daemon's bus, focused.
class IbusTextField : public QObject, public TextField {
    Q_OBJECT

  public:
    // Qt keeps its bus connections by name, so the object's address in the name keeps two live
    // fields apart. name_ has to be declared before connection_, whose initializer uses it.
    explicit IbusTextField(const QString& address)
        : name_(QStringLiteral("ibus-text-field-%1").arg(reinterpret_cast<quintptr>(this))),
          connection_(QDBusConnection::connectToBus(address, name_)) {
        const QDBusMessage created = call("/org/freedesktop/IBus", "org.freedesktop.IBus",
                                          "CreateInputContext", {QStringLiteral("test-field")});
        // An early return leaves path_ empty, which focused() and the destructor take to mean that
        // there is no context.
        if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) {
            return;
        }
        path_ = created.arguments().at(0).value<QDBusObjectPath>().path();
        for (const char* signal : {"CommitText", "ForwardKeyEvent"}) {
            connection_.connect({}, path_, kInputContext, signal, this, SLOT(received(QDBusMessage)));
        }
        // Preedit and focus, as a toolkit's text field asks for them.
        constexpr uint kPreeditAndFocus = (1U << 0) | (1U << 3);
        // Bits 0 and 3 make 1 + 8 = 9. The value has to be unsigned, because the QVariant's type
        // decides the type sent over D-Bus.
        call(path_, kInputContext, "SetCapabilities", {kPreeditAndFocus});
        call(path_, kInputContext, "FocusIn", {});
    }
    ~IbusTextField() override {
        if (!path_.isEmpty()) {
            call(path_, kInputContext, "Destroy", {});
        }
        QDBusConnection::disconnectFromBus(name_);
    }

    bool focused() const { return !path_.isEmpty(); }

  public slots:
    void received(const QDBusMessage& signal) {
        if (signal.member() == QLatin1String("CommitText")) {
            // received() finds the text as the signal's first argument and appends it as it
            // stands.
            commit(ibusText(signal.arguments().value(0)));
        } else if (signal.arguments().size() == 3 && (signal.arguments().at(2).toUInt() & kRelease) == 0) {
            // A forwarded key carries keyval, code and state. Releases were filtered out above, or
            // one keystroke would insert its character twice.
            insert(signal.arguments().at(0).toUInt());
        }
    }

  protected:
    bool deliver(uint keyval, uint evdevCode, bool shift, bool release) override {
        // Releasing Space with Shift held gives 1 + 2^30 = 1073741825.
        const uint state = (shift ? kShift : 0U) | (release ? kRelease : 0U);
        const QDBusMessage reply = call(path_, kInputContext, "ProcessKeyEvent", {keyval, evdevCode, state});
        // An error or a timeout counts as "not taken", so type() then inserts the key's plain
        // character.
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

  private:
    static constexpr const char* kInputContext = "org.freedesktop.IBus.InputContext";
    static constexpr uint kShift = 1U << 0;
    static constexpr uint kRelease = 1U << 30;

    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall("org.freedesktop.IBus", path, interface, method);
        message.setArguments(arguments);
        // Blocks without running the event loop: signals that arrive meanwhile reach received()
        // once events are processed.
        return connection_.call(message, QDBus::Block, 10000);
    }
    // An IBusText: ("IBusText", attachments, text, attributes).
    static QString ibusText(const QVariant& argument) {
        // The structure travels inside a D-Bus variant, hence the two unwrapping steps. Reading
        // stops after the text; the attributes behind it are not needed.
        const auto text = argument.value<QDBusVariant>().variant().value<QDBusArgument>();
        QString type;
        QVariantMap attachments;
        QString content;
        text.beginStructure();
        text >> type >> attachments >> content;
        text.endStructure();
        return content;
    }

    QString name_;
    QDBusConnection connection_;
    QString path_;
};

}  // namespace corvantis
