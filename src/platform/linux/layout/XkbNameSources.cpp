/*
 * Turns four stored forms of keyboard settings into XkbNames. The line-based readers go through
 * eachLine, which hands them trimmed lines, and pick out the keys they know while ignoring the
 * rest; the property reader splits its bytes at NULs instead. A setting that is not found leaves
 * its field empty. The functions share no state and copy what they keep into strings, so the text
 * passed in may go away after the call.
 */
#include "layout/XkbNameSources.h"

#include <string>
#include <vector>

namespace corvantis::XkbNameSources {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Calls `line` for each line of `text`.
template <typename Visit>
void eachLine(std::string_view text, Visit line) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        // A last line without a newline is visited too: substr(0, npos) takes all that is left,
        // and the check below then ends the loop.
        line(trimmed(text.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// A shell assignment's value: quotes removed, nothing expanded.
std::string unquoted(std::string_view value) {
    value = trimmed(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    // An unquoted value ends at the first blank or '#', so `us # home` gives "us".
    return std::string(value.substr(0, value.find_first_of(" \t#")));
}

// Empty parts keep their comma: {"", "dvorak"} becomes ",dvorak", which holds each variant at the
// position of its layout.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? "," : "") + parts[i];
    return text;
}

// The single-quoted strings of a GVariant text ("[('xkb', 'us'), ('ibus', 'hangul')]"), in order.
std::vector<std::string> quotedStrings(std::string_view text) {
    std::vector<std::string> strings;
    for (std::size_t at = text.find('\''); at != std::string_view::npos; at = text.find('\'', at + 1)) {
        const auto end = text.find('\'', at + 1);
        if (end == std::string_view::npos)
            break;
        strings.emplace_back(text.substr(at + 1, end - at - 1));
        // Continue behind the closing quote, or it would be taken for the opening quote of the
        // next string.
        at = end;
    }
    return strings;
}

}  // namespace

XkbNames fromKeyboardDefaults(std::string_view text) {
    XkbNames names;
    eachLine(text, [&](std::string_view line) {
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            return;
        const auto key = trimmed(line.substr(0, equals));
        const std::string value = unquoted(line.substr(equals + 1));
        // A repeated key overwrites the earlier value, as a later assignment does in a shell.
        if (key == "XKBMODEL")
            names.model = value;
        else if (key == "XKBLAYOUT")
            names.layout = value;
        else if (key == "XKBVARIANT")
            names.variant = value;
        else if (key == "XKBOPTIONS")
            names.options = value;
    });
    return names;
}

XkbNames fromRulesNamesProperty(std::string_view bytes) {
    std::vector<std::string> fields;
    // An empty field still counts: "evdev\0pc105\0us\0\0" gives four fields, the last of them
    // empty. Anything after the fifth is ignored.
    while (!bytes.empty() && fields.size() < 5) {
        const auto end = bytes.find('\0');
        fields.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    // A short property is filled up with empty strings, so the five accesses below stay in range.
    fields.resize(5);
    return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::optional<XkbNames> fromKdeConfig(std::string_view text) {
    XkbNames names;
    bool inLayout = false;
    bool used = false;
    eachLine(text, [&](std::string_view line) {
        if (line.starts_with('[')) {
            // Each section header decides anew, so keys of the same name in other sections are
            // passed over.
            inLayout = line == "[Layout]";
            return;
        }
        const auto equals = line.find('=');
        if (!inLayout || equals == std::string_view::npos)
            return;
        const auto key = trimmed(line.substr(0, equals));
        const std::string value(trimmed(line.substr(equals + 1)));
        if (key == "Use")
            used = value == "true";
        else if (key == "LayoutList")
            names.layout = value;
        else if (key == "VariantList")
            names.variant = value;
        else if (key == "Options")
            names.options = value;
        else if (key == "Model")
            names.model = value;
    });
    // Decided after the whole text is read, because Use may stand before or after the other keys.
    // Without a Use line the answer is also nothing.
    if (!used)
        return std::nullopt;
    return names;
}

XkbNames fromGnomeSettings(std::string_view listing) {
    XkbNames names;
    std::vector<std::string> layouts;
    std::vector<std::string> variants;
    eachLine(listing, [&](std::string_view line) {
        // "org.gnome.desktop.input-sources KEY VALUE"
        const auto keyStart = line.find(' ');
        if (keyStart == std::string_view::npos)
            return;
        const auto rest = line.substr(keyStart + 1);
        const auto keyEnd = rest.find(' ');
        const auto key = rest.substr(0, keyEnd);
        const auto value = keyEnd == std::string_view::npos ? std::string_view{} : rest.substr(keyEnd + 1);
        if (key == "xkb-options") {
            names.options = joined(quotedStrings(value));
        } else if (key == "sources") {
            const auto strings = quotedStrings(value);
            // The strings come in pairs of type and id. The bound i + 1 drops an unpaired last
            // string.
            for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
                if (strings[i] != "xkb")
                    continue;
                const std::string& id = strings[i + 1];
                // An id is a layout with an optional variant: "us+dvorak" gives "us" and "dvorak",
                // plain "de" gives "de" and an empty variant. Both lists grow together, so their
                // positions agree.
                const auto plus = id.find('+');
                layouts.push_back(id.substr(0, plus));
                variants.push_back(plus == std::string::npos ? std::string{} : id.substr(plus + 1));
            }
        }
    });
    names.layout = joined(layouts);
    names.variant = layouts.empty() ? std::string{} : joined(variants);
    return names;
}

}  // namespace corvantis::XkbNameSources
