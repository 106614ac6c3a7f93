/*
 * Reads and switches fcitx5's input methods with D-Bus calls to its controller object. Listing
 * takes three calls: the current group's name, the display names of the available methods, and the
 * group's members, which are then joined by unique name. Nothing is cached between calls, so each
 * answer reflects fcitx5 at that moment. A call without a usable reply ends in an empty list,
 * nullopt or false.
 */
#include "inputsources/Fcitx5InputSourceBackend.h"

#include <QDBusArgument>
#include <map>

#include "inputsources/InputSourceDbus.h"

namespace corvantis {

namespace {

const InputSourceDbusObject& controller() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const InputSourceDbusObject object{"org.fcitx.Fcitx5", "/controller",
                                              "org.fcitx.Fcitx.Controller1"};
    return object;
}

std::optional<QString> groupName(const QDBusConnection& bus) {
    const auto reply = InputSourceDbus::call(bus, controller(), "CurrentInputMethodGroup", {}, "s");
    return reply ? std::optional(reply->arguments().at(0).toString()) : std::nullopt;
}

// The unique names of a group's input methods, in the group's order: (layout, a(name, layout)).
std::vector<QString> groupMembers(const QDBusConnection& bus, const QString& group) {
    const auto reply = InputSourceDbus::call(bus, controller(), "InputMethodGroupInfo", {group}, "sa(ss)");
    if (!reply) {
        return {};
    }
    std::vector<QString> members;
    // Argument 0 is the group's layout; the array of members is argument 1.
    const auto items = reply->arguments().at(1).value<QDBusArgument>();
    items.beginArray();
    while (!items.atEnd()) {
        QString name;
        QString layout;
        items.beginStructure();
        // Values come out in the order they were sent, so both strings are read although only the
        // name is kept.
        items >> name >> layout;
        items.endStructure();
        members.push_back(name);
    }
    items.endArray();
    return members;
}

// Unique name to display name for every input method fcitx5 has loaded:
// a(unique name, name, native name, icon, label, language, configurable).
std::map<QString, QString> displayNames(const QDBusConnection& bus) {
    const auto reply = InputSourceDbus::call(bus, controller(), "AvailableInputMethods", {}, "a(ssssssb)");
    if (!reply) {
        return {};
    }
    std::map<QString, QString> names;
    const auto methods = reply->arguments().at(0).value<QDBusArgument>();
    methods.beginArray();
    while (!methods.atEnd()) {
        QString unique;
        QString name;
        QString nativeName;
        QString icon;
        QString label;
        QString language;
        bool configurable = false;
        methods.beginStructure();
        // Extraction goes by position: the variables must follow the order and types of (ssssssb),
        // even those that are dropped afterwards.
        methods >> unique >> name >> nativeName >> icon >> label >> language >> configurable;
        methods.endStructure();
        // A method without a display name stays out of the map, and sources() then leaves it out
        // as well.
        if (!name.isEmpty()) {
            names.emplace(unique, name);
        }
    }
    methods.endArray();
    return names;
}

}  // namespace

Fcitx5InputSourceBackend::Fcitx5InputSourceBackend()
    : Fcitx5InputSourceBackend(QDBusConnection::sessionBus()) {}

Fcitx5InputSourceBackend::Fcitx5InputSourceBackend(QDBusConnection bus) : bus_(std::move(bus)) {}

bool Fcitx5InputSourceBackend::running() {
    return InputSourceDbus::isRunning(bus_, controller().service);
}

std::vector<InputSourceInfo> Fcitx5InputSourceBackend::sources() {
    const auto group = groupName(bus_);
    if (!group) {
        return {};
    }
    // Fetched once ahead of the loop, so the members need no D-Bus call each.
    const auto names = displayNames(bus_);
    std::vector<InputSourceInfo> enabled;
    // Walking the members rather than the sorted map keeps the group's order. With members A, B, C
    // and display names for C and A only, the result is A, C.
    for (const QString& member : groupMembers(bus_, *group)) {
        if (const auto name = names.find(member); name != names.end()) {
            enabled.push_back({member.toStdString(), name->second.toStdString()});
        }
    }
    return enabled;
}

std::optional<std::string> Fcitx5InputSourceBackend::current() {
    const auto reply = InputSourceDbus::call(bus_, controller(), "CurrentInputMethod", {}, "s");
    // An empty name counts as no current method, so select() can never confirm an empty
    // identifier.
    if (!reply || reply->arguments().at(0).toString().isEmpty()) {
        return std::nullopt;
    }
    return reply->arguments().at(0).toString().toStdString();
}

// fcitx5 switches the input method of the focused input context and quietly does nothing when no
// application has one focused: only what it reports afterwards says whether the switch happened.
bool Fcitx5InputSourceBackend::select(const std::string& id) {
    // The order matters: current() is asked only once the switch request was answered. A nullopt
    // from it compares unequal to any id, so a state that cannot be read counts as a failed
    // switch.
    return InputSourceDbus::call(bus_, controller(), "SetCurrentIM", {QString::fromStdString(id)}, "")
               .has_value() &&
           current() == id;
}

}  // namespace corvantis
