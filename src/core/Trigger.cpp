/*
 * Turns triggers into two kinds of text: a compact token built from the raw kind name and the
 * code, and a label for people built from the name tables. Kind names can also be read back, with
 * the writing function as the one source of their spelling. The tables are constant, and a code
 * they lack still gets a label, made of a prefix and its number.
 */
#include "Trigger.h"

#include <array>
#include <utility>

namespace corvantis {
namespace {

// Pairs one bit of a trigger's modifier mask with its prefix, the plus sign included, so label()
// can append prefixes without separators.
struct ModifierSymbol {
    std::uint64_t bit;
    std::string_view symbol;
};

// The held modifiers as GNOME's and KDE's shortcut settings write them, in KDE's (and Qt's) order:
// "Ctrl+Alt+Shift+Super+Fn+" before the key. The stored bits keep their names of the file format.
constexpr std::array<ModifierSymbol, 5> kModifierSymbols{{
    {Modifiers::control, "Ctrl+"},
    {Modifiers::option, "Alt+"},
    {Modifiers::shift, "Shift+"},
    {Modifiers::command, "Super+"},
    {Modifiers::fn, "Fn+"},
}};

// The codes have gaps (3 is followed by 7), so the table is searched by code and not indexed.
constexpr std::array<std::pair<std::int64_t, std::string_view>, 8> kMediaNames{{
    {0, "Volume Up"},
    {1, "Volume Down"},
    {2, "Brightness Up"},
    {3, "Brightness Down"},
    {7, "Mute"},
    {16, "Play / Pause"},
    {17, "Next Track"},
    {18, "Previous Track"},
}};

// A code without a name stays recognizable: 10 is not in the table, so with the prefix "Key " it
// becomes "Key 10".
std::string keyName(std::int64_t code, std::string_view fallbackPrefix) {
    const auto& names = Trigger::keyNames();
    if (auto it = names.find(code); it != names.end())
        return it->second;
    return std::string(fallbackPrefix) + std::to_string(code);
}

}  // namespace

std::string_view rawValue(Trigger::Kind kind) {
    switch (kind) {
        case Trigger::Kind::key:
            return "key";
        case Trigger::Kind::media:
            return "media";
        case Trigger::Kind::rightOption:
            return "rightOption";
        case Trigger::Kind::modifier:
            return "modifier";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "key";
}

// Matches exactly, case included: "media" is found, "Media" gives nothing. A new kind must be
// added to this list as well as to rawValue(), or its name could be written but not read back.
std::optional<Trigger::Kind> triggerKindFromRaw(std::string_view raw) {
    for (auto kind :
         {Trigger::Kind::key, Trigger::Kind::media, Trigger::Kind::rightOption, Trigger::Kind::modifier}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

std::string Trigger::token() const {
    std::string text(rawValue(kind));
    text.push_back(':');
    text += std::to_string(code);
    return text;
}

std::string Trigger::label() const {
    switch (kind) {
        case Kind::rightOption:
            // Code and modifiers play no part in this label, so triggers of this kind that differ
            // there look alike.
            return "Right Alt / AltGr · tap";
        case Kind::modifier:
            return keyName(code, "Modifier ") + " · tap";
        case Kind::key:
        case Kind::media:
            break;
    }
    std::string text;
    // The table's order decides, not the order of the bits: shift and command held with key 8 give
    // "Shift+Super+C". Bits outside the table are left out, so equal labels do not prove equal
    // triggers.
    for (const auto& [bit, symbol] : kModifierSymbols) {
        if (modifiers & bit)
            text += symbol;
    }
    if (kind == Kind::key) {
        text += keyName(code, "Key ");
    } else if (auto name = mediaName(code)) {
        text += *name;
    } else {
        // Code 4 has no media name and shows as "Media 4".
        text += "Media " + std::to_string(code);
    }
    return text;
}

// The view points at a string literal, so it stays valid for the whole run.
std::optional<std::string_view> Trigger::mediaName(std::int64_t code) {
    for (const auto& [type, name] : kMediaNames) {
        if (type == code)
            return name;
    }
    return std::nullopt;
}

const std::map<std::int64_t, std::string>& Trigger::keyNames() {
    // Built once, on the first call, which the language makes safe across threads; callers share
    // this one map by reference. It sorts by code, so the order of the lines below has no effect,
    // and a code listed twice would silently keep a single name.
    static const std::map<std::int64_t, std::string> names{
        {0, "A"},
        {1, "S"},
        {2, "D"},
        {3, "F"},
        {4, "H"},
        {5, "G"},
        {6, "Z"},
        {7, "X"},
        {8, "C"},
        {9, "V"},
        {11, "B"},
        {12, "Q"},
        {13, "W"},
        {14, "E"},
        {15, "R"},
        {16, "Y"},
        {17, "T"},
        {18, "1"},
        {19, "2"},
        {20, "3"},
        {21, "4"},
        {22, "6"},
        {23, "5"},
        {24, "="},
        {25, "9"},
        {26, "7"},
        {27, "\u2212"},
        {28, "8"},
        {29, "0"},
        {30, "]"},
        {31, "O"},
        {32, "U"},
        {33, "["},
        {34, "I"},
        {35, "P"},
        {36, "Return"},
        {37, "L"},
        {38, "J"},
        {39, "'"},
        {40, "K"},
        {41, ";"},
        {42, "\\"},
        {43, ","},
        {44, "/"},
        {45, "N"},
        {46, "M"},
        {47, "."},
        {48, "Tab"},
        {49, "Space"},
        {50, "`"},
        {51, "Backspace"},
        {53, "Escape"},
        {54, "Right Super"},
        {55, "Left Super"},
        {56, "Left Shift"},
        {57, "Caps Lock"},
        {58, "Left Alt"},
        {59, "Left Ctrl"},
        {60, "Right Shift"},
        {61, "Right Alt"},
        {62, "Right Ctrl"},
        {63, "Fn"},
        {122, "F1"},
        {120, "F2"},
        {99, "F3"},
        {118, "F4"},
        {96, "F5"},
        {97, "F6"},
        {98, "F7"},
        {100, "F8"},
        {101, "F9"},
        {109, "F10"},
        {103, "F11"},
        {111, "F12"},
        {105, "F13"},
        {107, "F14"},
        {113, "F15"},
        {106, "F16"},
        {64, "F17"},
        {79, "F18"},
        {80, "F19"},
        {90, "F20"},
        {114, "Insert"},
        {115, "Home"},
        {116, "Page Up"},
        {117, "Delete"},
        {119, "End"},
        {121, "Page Down"},
        {123, "\u2190"},
        {124, "\u2192"},
        {125, "\u2193"},
        {126, "\u2191"},
    };
    return names;
}

}  // namespace corvantis
