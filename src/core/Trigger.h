#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Modifiers.h"

namespace corvantis {

// One physical input a rule reacts to, or one keystroke a rule sends.
struct Trigger {
    enum class Kind : std::uint8_t { key, media, rightOption, modifier };

    Kind kind = Kind::key;
    std::int64_t code = 0;
    std::uint64_t modifiers = 0;

    constexpr Trigger() = default;
    constexpr Trigger(Kind kind, std::int64_t code, std::uint64_t modifiers)
        : kind(kind), code(code), modifiers(modifiers) {}

    // "key:122": kind and code only, so a key-down and its key-up share it whatever modifiers changed.
    std::string token() const;
    // What the interface and the event monitor show, in the desktop's words: "Super+C", "Right Super · tap".
    std::string label() const;

    // Virtual key code → display name, as Linux keyboards label the keys: exactly the 92 named keys.
    static const std::map<std::int64_t, std::string>& keyNames();
    // Auxiliary key type → name for media keys, or nothing for an unnamed type.
    static std::optional<std::string_view> mediaName(std::int64_t code);

    friend constexpr bool operator==(const Trigger&, const Trigger&) = default;
};

std::string_view rawValue(Trigger::Kind kind);
std::optional<Trigger::Kind> triggerKindFromRaw(std::string_view raw);

}  // namespace corvantis

template <>
struct std::hash<corvantis::Trigger> {
    std::size_t operator()(const corvantis::Trigger& t) const noexcept {
        std::size_t h = static_cast<std::size_t>(t.kind);
        h = h * 1000003u ^ std::hash<std::int64_t>{}(t.code);
        h = h * 1000003u ^ std::hash<std::uint64_t>{}(t.modifiers);
        return h;
    }
};
