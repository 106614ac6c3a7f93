#include "ConfigJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "ConfigError.h"
#include "Utf8.h"

namespace corvantis::ConfigJson {
namespace {

using Json = nlohmann::json;

// Our documents nest six levels deep; unknown keys may add a little. The cap keeps a hostile file
// (megabytes of '[') from costing gigabytes of nodes before the parser notices the missing ends.
constexpr std::size_t kMaxNesting = 512;
// Values quoted in error descriptions are cut to this many bytes so a huge string cannot flood the notice.
constexpr std::size_t kMaxQuoted = 60;

// Being noreturn lets parse() end in a catch block without a return value.
[[noreturn]] void failDocument(const std::string& reason) {
    throw DecodingError("not valid JSON: " + reason);
}

// Counts open brackets without building anything. 512 open levels pass and the 513th throws.
// Mismatched pairs such as "[}" are left for the parser to refuse.
void checkNesting(std::string_view bytes) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : bytes) {
        if (inString) {
            // A backslash shields the next byte, so the quote in "a\"b" does not end the string
            // and brackets after it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                failDocument("nested more than " + std::to_string(kMaxNesting) + " levels deep");
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 does not get here: the unsigned counter would wrap, and
            // "]][" would be reported as nested too deep.
            --depth;
        }
    }
}

// nlohmann's messages start with "[json.exception.parse_error.101] " and may quote a cut-off byte.
std::string parserReason(const nlohmann::json::exception& error) {
    std::string_view text = error.what();
    if (auto end = text.find("] "); !text.empty() && text.front() == '[' && end != std::string_view::npos)
        text.remove_prefix(end + 2);
    return Utf8::sanitized(text);
}

Json parse(std::string_view bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        failDocument("the document is empty");
    if (auto bad = Utf8::firstInvalidByte(bytes))
        throw DecodingError("not UTF-8: invalid byte at offset " + std::to_string(*bad));
    // The parser takes a NUL byte for the end of the text: whatever follows it would go unnoticed.
    if (auto nul = bytes.find('\0'); nul != std::string_view::npos)
        failDocument("a NUL byte at offset " + std::to_string(nul));
    checkNesting(bytes);
    try {
        return Json::parse(bytes);
    } catch (const nlohmann::json::exception& error) {
        failDocument(parserReason(error));
    }
}

// A 60-byte text is shown whole; a 61-byte one is cut and gets an ellipsis. Dumping it as JSON
// adds the quotes and escapes line breaks, which keeps the message on one line.
std::string quoted(const std::string& text) {
    std::string shown = text.size() > kMaxQuoted ? Utf8::truncated(text, kMaxQuoted) + "…" : text;
    return Json(shown).dump();
}

// Strings, arrays and objects are named by kind, so their contents cannot swell the message;
// numbers and booleans are short enough to show by value.
std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return value.dump();
        default:
            return "an unsupported value";
    }
}

// A value inside the document together with the way to it. The path text is built only when a read
// fails, so a large document costs no string work.
class Node {
  public:
    // The root has no parent and no step, so its path is empty.
    explicit Node(const Json& value) : value_(value) {}

    // A key that is present but null is returned like any other value and fails later in the type
    // check, as in "expected a string, found null".
    Node field(const char* key) const {
        auto found = object().find(key);
        // This node exists to put the absent key into the path, giving for example
        // "settings.volumeStep: missing".
        if (found == object().end())
            Node(value_, this, key).fail("missing");
        return Node(found->second, this, key);
    }

    // Missing and null both read as absent.
    std::optional<Node> optionalField(const char* key) const {
        auto found = object().find(key);
        if (found == object().end() || found->second.is_null())
            return std::nullopt;
        return Node(found->second, this, key);
    }

    // Visits in document order. The node handed to `visit` is a temporary, so the callback must
    // not keep it.
    template <typename Visit>
    void forEachElement(Visit visit) const {
        if (!value_.is_array())
            fail("expected an array, found " + describe(value_));
        for (std::size_t i = 0; i < value_.size(); ++i)
            visit(Node(value_[i], this, i));
    }

    // The parser stores 5 as unsigned and -5 as signed, and is_number_integer() is true for both,
    // hence the two branches. Values above the int64 maximum are refused instead of wrapping, and
    // 5.0 is refused because it is a float.
    std::int64_t integer() const {
        if (value_.is_number_integer() && !value_.is_number_unsigned())
            return value_.get<std::int64_t>();
        if (value_.is_number_unsigned() &&
            value_.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int64_t>::max()})
            return static_cast<std::int64_t>(value_.get<std::uint64_t>());
        fail("expected an integer, found " + describe(value_));
    }

    // A negative number is stored as signed and one beyond 64 bits as a float, so both fail here.
    std::uint64_t unsignedInteger() const {
        if (value_.is_number_unsigned())
            return value_.get<std::uint64_t>();
        fail("expected a non-negative integer, found " + describe(value_));
    }

    // Integers are accepted as well: 1 and 1.0 give the same step.
    double number() const {
        if (value_.is_number())
            return value_.get<double>();
        fail("expected a number, found " + describe(value_));
    }

    bool boolean() const {
        if (value_.is_boolean())
            return value_.get<bool>();
        fail("expected true or false, found " + describe(value_));
    }

    // The reference points into the parsed document and lives no longer than that.
    const std::string& string() const {
        if (value_.is_string())
            return value_.get_ref<const std::string&>();
        fail("expected a string, found " + describe(value_));
    }

    Uuid uuid() const {
        if (auto id = Uuid::parse(string()))
            return *id;
        fail("invalid UUID " + quoted(string()));
    }

    // Produces messages such as "profiles[0].rules[2].id: missing"; at the root the reason stands
    // alone.
    [[noreturn]] void fail(const std::string& reason) const {
        std::string where = path();
        throw DecodingError(where.empty() ? reason : where + ": " + reason);
    }

  private:
    using Step = std::variant<std::monostate, const char*, std::size_t>;

    Node(const Json& value, const Node* parent, Step step) : value_(value), parent_(parent), step_(step) {}

    // Both keyed lookups come through here, so asking an array or a number for a key fails with
    // this node's own path.
    const Json::object_t& object() const {
        if (!value_.is_object())
            fail("expected an object, found " + describe(value_));
        return value_.get_ref<const Json::object_t&>();
    }

    // Recurses to the root first and appends its own step on the way back. The dot goes between
    // keys but not before an index, as in "profiles[0].name".
    std::string path() const {
        std::string text = parent_ ? parent_->path() : std::string();
        if (auto key = std::get_if<const char*>(&step_)) {
            if (!text.empty())
                text += '.';
            text += *key;
        } else if (auto index = std::get_if<std::size_t>(&step_)) {
            text += '[';
            text += std::to_string(*index);
            text += ']';
        }
        return text;
    }

    // The value and the parent are borrowed, so both must outlive this node. Chains like
    // node.field("code").integer() are fine because the temporaries last until the full expression
    // ends, but keeping the result of two chained field() calls would leave its parent dangling.
    const Json& value_;
    const Node* parent_ = nullptr;
    Step step_;
};

// The kind's node is kept so that an unknown word is reported under its own path. Code and
// modifiers are read in unspecified order, so do not rely on which is reported when both are
// wrong.
Trigger readTrigger(const Node& node) {
    Node kindNode = node.field("kind");
    auto kind = triggerKindFromRaw(kindNode.string());
    if (!kind)
        kindNode.fail("unknown value " + quoted(kindNode.string()));
    return Trigger(*kind, node.field("code").integer(), node.field("modifiers").unsignedInteger());
}

std::optional<Trigger> readOptionalTrigger(const Node& rule, const char* key) {
    if (auto node = rule.optionalField(key))
        return readTrigger(*node);
    return std::nullopt;
}

Rule readRule(const Node& node) {
    Rule rule;
    rule.id = node.field("id").uuid();
    rule.name = node.field("name").string();
    rule.enabled = node.field("enabled").boolean();
    rule.trigger = readOptionalTrigger(node, "trigger");
    Node actionNode = node.field("action");
    auto action = Action::fromRaw(actionNode.string());
    if (!action)
        actionNode.fail("unknown value " + quoted(actionNode.string()));
    rule.action = *action;
    rule.output = readOptionalTrigger(node, "output");
    // Newer than the other keys: files written before it have none, and missing or null is every
    // application.
    if (auto applications = node.optionalField("applications"))
        applications->forEachElement([&](const Node& id) { rule.applications.push_back(id.string()); });
    return rule;
}

// The constructor gives the profile a random id, which the stored one replaces.
Profile readProfile(const Node& node) {
    Profile profile(node.field("name").string());
    profile.id = node.field("id").uuid();
    node.field("rules").forEachElement([&](const Node& rule) { profile.rules.push_back(readRule(rule)); });
    return profile;
}

// The defaults in Settings do not fill in for a missing key; it is an error.
Settings readSettings(const Node& node) {
    Settings settings;
    settings.volumeStep = node.field("volumeStep").number();
    settings.brightnessStep = node.field("brightnessStep").integer();
    settings.englishSource = node.field("englishSource").string();
    settings.koreanSource = node.field("koreanSource").string();
    settings.displayID = node.field("displayID").string();
    return settings;
}

Configuration readConfiguration(const Node& node) {
    Configuration config;
    config.version = node.field("version").integer();
    // A new Configuration already holds the "Everyday" profile, which would otherwise stay in
    // front of the decoded ones.
    config.profiles.clear();
    node.field("profiles").forEachElement([&](const Node& profile) {
        config.profiles.push_back(readProfile(profile));
    });
    config.selectedProfile = node.field("selectedProfile").uuid();
    config.settings = readSettings(node.field("settings"));
    return config;
}

// The library turns a braced list of pairs that start with a string into an object. The other
// writers below rely on this too.
Json triggerJson(const Trigger& trigger) {
    return Json{{"kind", rawValue(trigger.kind)}, {"code", trigger.code}, {"modifiers", trigger.modifiers}};
}

Json ruleJson(const Rule& rule) {
    Json json{
        {"id", rule.id.toString()},
        {"name", rule.name},
        {"enabled", rule.enabled},
        {"action", rule.action.rawValue()},
    };
    if (rule.trigger)
        json["trigger"] = triggerJson(*rule.trigger);
    if (rule.output)
        json["output"] = triggerJson(*rule.output);
    // Left out for every application, so such a rule is written exactly as before the key existed.
    if (!rule.applications.empty())
        json["applications"] = rule.applications;
    return json;
}

Json profileJson(const Profile& profile) {
    // Starting from an explicit array makes a profile without rules write [] and not null, which
    // forEachElement() would refuse.
    Json rules = Json::array();
    for (const Rule& rule : profile.rules)
        rules.push_back(ruleJson(rule));
    return Json{{"id", profile.id.toString()}, {"name", profile.name}, {"rules", std::move(rules)}};
}

Json settingsJson(const Settings& settings) {
    return Json{
        {"volumeStep", settings.volumeStep},       {"brightnessStep", settings.brightnessStep},
        {"englishSource", settings.englishSource}, {"koreanSource", settings.koreanSource},
        {"displayID", settings.displayID},
    };
}

}  // namespace

Configuration decode(std::string_view bytes) {
    // The nodes borrow from this tree, so it has to live until the configuration, which owns
    // copies, is complete.
    Json document = parse(bytes);
    return readConfiguration(Node(document));
}

std::string encode(const Configuration& config) {
    // The library would write NaN or infinity as null, which number() refuses on the way back.
    if (!std::isfinite(config.settings.volumeStep))
        throw EncodingError("settings.volumeStep: not a finite number");
    Json profiles = Json::array();
    for (const Profile& profile : config.profiles)
        profiles.push_back(profileJson(profile));
    // nlohmann's objects are std::maps over std::string, so every object comes out in byte order.
    Json document{
        {"version", config.version},
        {"profiles", std::move(profiles)},
        {"selectedProfile", config.selectedProfile.toString()},
        {"settings", settingsJson(config.settings)},
    };
    // Dumping is where the library checks the strings, and it throws on invalid UTF-8.
    try {
        return document.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        throw EncodingError("the settings hold text that is not valid UTF-8");
    }
}

}  // namespace corvantis::ConfigJson
