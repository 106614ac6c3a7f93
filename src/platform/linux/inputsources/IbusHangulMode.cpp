#include "inputsources/IbusHangulMode.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QXmlStreamReader>
#include <thread>

#include "inputsources/InputSourceDbus.h"

namespace corvantis::IbusHangulMode {

namespace {

// ibus-hangul's component owns this name on IBus's bus; its engines are numbered below kEngines.
const char* const kService = "org.freedesktop.IBus.Hangul";
const char* const kEngines = "/org/freedesktop/IBus/Engine";
const char* const kEngineInterface = "org.freedesktop.IBus.Engine";
const char* const kInputMode = "InputMode";
// IBus's PROP_STATE_CHECKED: the input mode property checked is Hangul mode.
constexpr uint kChecked = 1;
constexpr auto kPoll = std::chrono::milliseconds(50);

// The state of the input mode property an UpdateProperty signal carries: an IBusProperty, serialized as
// ("IBusProperty", attachments, key, type, label, icon, tooltip, sensitive, visible, state, ...).
std::optional<uint> inputModeState(const QDBusMessage& signal) {
    if (signal.arguments().size() != 1) {
        return std::nullopt;
    }
    const QVariant value = signal.arguments().at(0).value<QDBusVariant>().variant();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto property = value.value<QDBusArgument>();
    if (!property.currentSignature().startsWith(QLatin1String("(sa{sv}suvsvbbu"))) {
        return std::nullopt;
    }
    QString type;
    QVariantMap attachments;
    QString key;
    uint kind = 0;
    QDBusVariant label;
    QString icon;
    QDBusVariant tooltip;
    bool sensitive = false;
    bool visible = false;
    uint state = 0;
    property.beginStructure();
    property >> type >> attachments >> key >> kind >> label >> icon >> tooltip >> sensitive >> visible >>
        state;
    property.endStructure();
    if (type != QLatin1String("IBusProperty") || key != QLatin1String(kInputMode)) {
        return std::nullopt;
    }
    return state;
}

// Waits for the engine's next report of its input mode.
class InputModeWatch final : public QObject {
    Q_OBJECT

  public:
    std::optional<uint> waitForState(std::chrono::milliseconds limit) {
        if (!state_) {
            QTimer::singleShot(limit, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        return state_;
    }

  public slots:
    void updated(const QDBusMessage& signal) {
        if (const auto state = inputModeState(signal); state && !state_) {
            state_ = state;
            loop_.quit();
        }
    }

  private:
    QEventLoop loop_;
    std::optional<uint> state_;
};

// The path of the newest Hangul engine: IBus destroys an engine when its input context gets another,
// and numbers each new one after the last.
std::optional<QString> newestEngine(const QDBusConnection& connection) {
    static const InputSourceDbusObject engines{kService, kEngines, "org.freedesktop.DBus.Introspectable"};
    const auto reply = InputSourceDbus::call(connection, engines, "Introspect", {}, "s");
    if (!reply) {
        return std::nullopt;
    }
    QXmlStreamReader xml(reply->arguments().at(0).toString());
    std::optional<unsigned> newest;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("node")) {
            continue;
        }
        bool numbered = false;
        const unsigned number = xml.attributes().value(QLatin1String("name")).toUInt(&numbered);
        if (numbered && (!newest || number > *newest)) {
            newest = number;
        }
    }
    if (!newest) {
        return std::nullopt;
    }
    return QStringLiteral("%1/%2").arg(QLatin1String(kEngines)).arg(*newest);
}

// Once the Hangul engine is the global one (GNOME Shell sets it a moment after it records the switch).
std::optional<QString> currentEngine(const IbusBus& bus, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (true) {
        if (bus.globalEngine() == kEngine) {
            if (auto path = newestEngine(bus.connection())) {
                return path;
            }
        }
        if (deadline.hasExpired()) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

// Activates the engine's input mode and returns the state it reports, if it does.
std::optional<uint> activate(const IbusBus& bus, const QString& engine, std::chrono::milliseconds limit) {
    QDBusConnection connection = bus.connection();
    InputModeWatch watch;
    if (!connection.connect(kService, engine, kEngineInterface, "UpdateProperty", &watch,
                            SLOT(updated(QDBusMessage)))) {
        return std::nullopt;
    }
    const InputSourceDbusObject object{kService, engine, kEngineInterface};
    const bool delivered =
        InputSourceDbus::call(connection, object, "PropertyActivate", {kInputMode, kChecked}, "").has_value();
    const auto state = delivered ? watch.waitForState(limit) : std::nullopt;
    connection.disconnect(kService, engine, kEngineInterface, "UpdateProperty", &watch,
                          SLOT(updated(QDBusMessage)));
    return state;
}

bool latinModeDisabled(const InputSourceCommandRunner& run) {
    const auto printed =
        run("gsettings", {"get", "org.freedesktop.ibus.engine.hangul", "disable-latin-mode"});
    return printed && printed->starts_with("true");
}

}  // namespace

bool enter(const IbusBus& bus, const InputSourceCommandRunner& run, std::chrono::milliseconds answerLimit) {
    const auto engine = currentEngine(bus, answerLimit);
    if (!engine) {
        return false;
    }
    if (latinModeDisabled(run)) {
        return true;
    }
    // A fresh engine is in Latin mode or already in Hangul mode (the user's initial-input-mode): one
    // activation reaches Hangul mode from the first, two from the second.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto state = activate(bus, *engine, answerLimit);
        if (!state) {
            return false;
        }
        if (*state == kChecked) {
            return true;
        }
    }
    return false;
}

}  // namespace corvantis::IbusHangulMode

#include "IbusHangulMode.moc"
