/*
 * Maps layout identifiers to the indexes Plasma works with and back. The list is fetched again for
 * each query or switch, so an index is looked up in a recent list and not in a stored one.
 * Positions in that full list must stay equal to Plasma's, which is why filtering happens only in
 * what `sources` returns.
 */
#include "inputsources/KdeInputSourceBackend.h"

#include <QDBusArgument>
#include <algorithm>
#include <set>

#include "inputsources/InputSourceDbus.h"

namespace corvantis {

namespace {

const InputSourceDbusObject& layouts() {
    static const InputSourceDbusObject object{"org.kde.keyboard", "/Layouts", "org.kde.KeyboardLayouts"};
    return object;
}

// The layouts in Plasma's order, each a(short name, display name, long name), with our identifiers.
// Unnamed layouts keep their place, so that positions still match Plasma's indexes.
std::vector<InputSourceInfo> layoutList(const QDBusConnection& bus) {
    const auto reply = InputSourceDbus::call(bus, layouts(), "getLayoutsList", {}, "a(sss)");
    if (!reply) {
        return {};
    }
    std::vector<InputSourceInfo> list;
    std::set<QString> seen;
    // Const selects the reading overload of `beginStructure`; the other one is for writing.
    const auto entries = reply->arguments().at(0).value<QDBusArgument>();
    entries.beginArray();
    while (!entries.atEnd()) {
        QString shortName;
        QString displayName;
        QString longName;
        entries.beginStructure();
        entries >> shortName >> displayName >> longName;
        entries.endStructure();
        const bool repeated = !seen.insert(shortName).second;
        // The size before the push plus one is this entry's position: us, de, us becomes "us",
        // "de", "us#3". The number is a place and not a count of repeats, so reordering the
        // layouts can change it.
        const QString id = repeated ? shortName + '#' + QString::number(list.size() + 1) : shortName;
        list.push_back({id.toStdString(), (longName.isEmpty() ? shortName : longName).toStdString()});
    }
    entries.endArray();
    return list;
}

}  // namespace

KdeInputSourceBackend::KdeInputSourceBackend() : KdeInputSourceBackend(QDBusConnection::sessionBus()) {}

KdeInputSourceBackend::KdeInputSourceBackend(QDBusConnection bus) : bus_(std::move(bus)) {}

bool KdeInputSourceBackend::running() {
    return InputSourceDbus::isRunning(bus_, layouts().service);
}

std::vector<InputSourceInfo> KdeInputSourceBackend::sources() {
    std::vector<InputSourceInfo> list = layoutList(bus_);
    // Safe only on this copy: removing entries shifts the positions that `current` and `select`
    // depend on.
    std::erase_if(list,
                  [](const InputSourceInfo& layout) { return layout.id.empty() || layout.name.empty(); });
    return list;
}

std::optional<std::string> KdeInputSourceBackend::current() {
    const auto reply = InputSourceDbus::call(bus_, layouts(), "getLayout", {}, "u");
    if (!reply) {
        return std::nullopt;
    }
    const auto index = reply->arguments().at(0).toUInt();
    const auto list = layoutList(bus_);
    // Index and list come from separate calls, so the list may have shrunk in between; a failed
    // list call is empty and ends here too.
    if (index >= list.size()) {
        return std::nullopt;
    }
    return list[index].id;
}

bool KdeInputSourceBackend::select(const std::string& id) {
    const auto list = layoutList(bus_);
    const auto found =
        std::ranges::find_if(list, [&](const InputSourceInfo& layout) { return layout.id == id; });
    // Unnamed layouts stay in the list with an empty id, which an empty request would otherwise
    // match.
    if (id.empty() || found == list.end()) {
        return false;
    }
    // The offset is Plasma's index, counted from 0: "us#3" in us, de, us#3 gives 2. The cast makes
    // it travel as D-Bus type "u", as in getLayout's answer.
    const auto index = static_cast<uint>(found - list.begin());
    const auto reply = InputSourceDbus::call(bus_, layouts(), "setLayout", {QVariant::fromValue(index)}, "b");
    return reply && reply->arguments().at(0).toBool();
}

}  // namespace corvantis
