/*
 * Checks how a Configuration is read from JSON and written back, comparing whole values or
 * messages where it can. Failing input goes through decodingError, which turns the exception into
 * text, so the wording and the path in a message are fixed here. Several tests damage or extend
 * valid.json in memory, searching for literal pieces such as the name Everyday. A change to that
 * fixture's text, layout or rule order can therefore break tests beyond the one that reads it
 * plainly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigError.h"
#include "ConfigJson.h"
#include "Fixtures.h"
#include "Utf8.h"

namespace {

using corvantis::Configuration;
using corvantis::DecodingError;
using corvantis::Trigger;
using corvantis::Uuid;
using corvantis::test::fixture;
namespace ConfigJson = corvantis::ConfigJson;

// Success yields a text that matches no expected message or prefix, so input wrongly accepted
// fails the comparison. Another exception type is not caught here and fails the test itself.
std::string decodingError(const std::string& bytes) {
    try {
        ConfigJson::decode(bytes);
    } catch (const DecodingError& error) {
        return error.what();
    }
    return "(read without error)";
}

TEST(ConfigJson, readsTheValidDocument) {
    Configuration config = ConfigJson::decode(fixture("valid.json"));
    ASSERT_EQ(config.profiles.size(), 1u);
    const auto& rules = config.profiles[0].rules;
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(config.selectedProfile, *Uuid::parse("6F1C2A0E-8D4B-4C3A-9E2F-1B7D5A3C9E01"));
    EXPECT_EQ(rules[0].trigger, Trigger(Trigger::Kind::key, 122, 0));
    EXPECT_EQ(rules[0].output, Trigger(Trigger::Kind::key, 8, 0x100000));
    EXPECT_EQ(rules[0].action, corvantis::Action::shortcut);
    EXPECT_TRUE(rules[0].enabled);
    EXPECT_EQ(rules[1].name, "Right Alt → 한/영");
    EXPECT_FALSE(rules[1].trigger);
    EXPECT_FALSE(rules[1].output);
    EXPECT_EQ(config.settings.volumeStep, 1.5);
    EXPECT_EQ(config.validated(), config);
}

TEST(ConfigJson, unknownKeysAreIgnoredNullMeansAbsentAndIntegerStepsAreNumbers) {
    Configuration plain = ConfigJson::decode(fixture("valid.json"));
    Configuration extras = ConfigJson::decode(fixture("extras-and-nulls.json"));
    EXPECT_EQ(extras.settings.volumeStep, 2.0);
    // The step is the one intended difference, 2.0 against 1.5. Levelling it lets a single
    // comparison cover everything else.
    extras.settings.volumeStep = plain.settings.volumeStep;
    EXPECT_EQ(extras, plain);
    EXPECT_EQ(ConfigJson::encode(extras).find("comment"), std::string::npos);
}

TEST(ConfigJson, lowerCaseUuidsReadAsTheSameIds) {
    EXPECT_EQ(ConfigJson::decode(fixture("lowercase-uuids.json")), ConfigJson::decode(fixture("valid.json")));
}

struct ReadingCase {
    const char* file;
    const char* error;
};

// A message is the path to the value, a colon and the reason. Indexes count from zero, so
// profiles[0].rules[1].name is the name of the second rule in the first profile. A fault in the
// document as a whole has no path, as with not-an-object.json.
TEST(ConfigJson, readingRulesNameWhereTheDocumentBroke) {
    const ReadingCase cases[] = {
        {"trigger-kind-wrong-case.json", R"(profiles[0].rules[0].trigger.kind: unknown value "Key")"},
        {"trigger-missing-modifiers.json", "profiles[0].rules[0].trigger.modifiers: missing"},
        {"rule-missing-enabled.json", "profiles[0].rules[0].enabled: missing"},
        {"settings-missing-displayID.json", "settings.displayID: missing"},
        {"code-is-string.json", "profiles[0].rules[0].trigger.code: expected an integer, found a string"},
        {"brightness-step-fraction.json", "settings.brightnessStep: expected an integer, found 5.5"},
        {"modifiers-negative.json",
         "profiles[0].rules[0].output.modifiers: expected a non-negative integer, found -1"},
        {"modifiers-fraction.json",
         "profiles[0].rules[0].output.modifiers: expected a non-negative integer, found 0.5"},
        {"name-is-number.json", "profiles[0].rules[1].name: expected a string, found 5"},
        {"enabled-is-string.json", "profiles[0].rules[0].enabled: expected true or false, found a string"},
        {"profile-id-invalid.json", R"(profiles[0].id: invalid UUID "6F1C2A0E-8D4B-4C3A-9E2F-1B7D5A3C9E0")"},
        {"action-unknown.json", R"(profiles[0].rules[0].action: unknown value "Paste")"},
        {"rules-not-array.json", "profiles[0].rules: expected an array, found an object"},
        {"selected-profile-null.json", "selectedProfile: expected a string, found null"},
        {"not-an-object.json", "expected an object, found an array"},
        {"empty.json", "not valid JSON: the document is empty"},
    };
    for (const ReadingCase& c : cases)
        EXPECT_EQ(decodingError(fixture(c.file)), c.error) << c.file;
}

TEST(ConfigJson, brokenOrForeignBytesAreDecodingErrors) {
    // rfind with position 0 looks only at the start of the text, so a result of 0 means the prefix
    // is there. The rest of the message is left open.
    EXPECT_EQ(decodingError(fixture("broken.json")).rfind("not valid JSON: ", 0), 0u);
    EXPECT_EQ(decodingError(fixture("valid.json") + "}").rfind("not valid JSON: ", 0), 0u);
    // Needs valid.json to be longer than 300 bytes; a shorter file would come back whole and
    // decode.
    EXPECT_EQ(decodingError(fixture("valid.json").substr(0, 300)).rfind("not valid JSON: ", 0), 0u);

    // The parser quotes what it read last, which may end inside a character; the description stays UTF-8.
    const std::string cutCharacter = decodingError("tru한");
    EXPECT_EQ(cutCharacter.rfind("not valid JSON: ", 0), 0u);
    // After "tru" the parser meets the first of the three bytes of 한, so quoting its input raw
    // would end the message inside that character.
    EXPECT_FALSE(corvantis::Utf8::firstInvalidByte(cutCharacter)) << cutCharacter;

    std::string latin1 = fixture("valid.json");
    // 0xC9 opens a two-byte UTF-8 sequence, but the next byte is the letter v and no continuation
    // byte, which makes it invalid.
    latin1.replace(latin1.find("Everyday"), 1, "\xC9");
    EXPECT_EQ(decodingError(latin1).rfind("not UTF-8: invalid byte at offset ", 0), 0u);
}

TEST(ConfigJson, deepNestingFailsCleanly) {
    // More than ten million open brackets could exhaust the stack of a parser that recurses per
    // level, so the limit has to act during reading, not afterwards.
    EXPECT_EQ(decodingError(std::string(10 * 1024 * 1024, '[')),
              "not valid JSON: nested more than 512 levels deep");
    // Brackets inside strings are text, not nesting.
    std::string document = fixture("valid.json");
    // The 10 is the length of Everyday with its two quotes. The 2000 brackets lie well above the
    // limit of 512, so counting those inside strings would reject this document.
    document.replace(document.find("\"Everyday\""), 10, '"' + std::string(2000, '[') + '"');
    EXPECT_NO_THROW(ConfigJson::decode(document));
}

TEST(ConfigJson, roundTripKeepsEveryField) {
    const Configuration config = corvantis::test::richConfiguration();
    EXPECT_EQ(ConfigJson::decode(ConfigJson::encode(config)), config);
}

TEST(ConfigJson, writesSortedKeysOneKeyPerLineAndUpperCaseIds) {
    Configuration config = corvantis::test::richConfiguration();
    const std::string text = ConfigJson::encode(config);
    ASSERT_EQ(text.front(), '{');

    std::vector<std::string> keys;
    // The raw string needs its own delimiter, because the pattern contains a parenthesis followed
    // by a quote, which would end a plain one.
    const std::regex keyPattern(R"re("([A-Za-z]+)":)re");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        auto found = std::sregex_iterator(line.begin(), line.end(), keyPattern);
        ASSERT_LE(std::distance(found, std::sregex_iterator()), 1) << line;
        if (found != std::sregex_iterator())
            keys.push_back((*found)[1]);
    }
    // Looks for the wanted keys as one unbroken run, so an extra key between two of them fails as
    // much as a wrong order.
    auto sequence = [&](std::vector<std::string> wanted) {
        auto at = std::search(keys.begin(), keys.end(), wanted.begin(), wanted.end());
        return at != keys.end();
    };
    // The first rule has a trigger but no output or applications, so trigger follows name
    // directly.
    EXPECT_TRUE(sequence({"profiles", "id", "name", "rules", "action", "enabled", "id", "name", "trigger"}));
    // Only the media rule in the second profile has an output and no applications; code, kind and
    // modifiers between output and trigger are the output's own keys.
    EXPECT_TRUE(
        sequence({"action", "enabled", "id", "name", "output", "code", "kind", "modifiers", "trigger"}));
    EXPECT_TRUE(sequence({"selectedProfile", "settings", "brightnessStep", "displayID", "englishSource",
                          "koreanSource", "volumeStep", "version"}));
    const std::regex upperCaseId(
        R"("selectedProfile": "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}")");
    EXPECT_TRUE(std::regex_search(text, upperCaseId));
    EXPECT_NE(text.find("\"volumeStep\": 0.1"), std::string::npos);
}

// The key came later than the file format: files without it are read and written as before, and a
// rule for every application is written without it.
TEST(ConfigJson, applicationsAreOptionalStringsAndLeftOutForEveryApplication) {
    const std::string valid = fixture("valid.json");
    // Compares bytes, so valid.json has to stay in exactly the layout the writer produces.
    EXPECT_EQ(ConfigJson::encode(ConfigJson::decode(valid)), valid);

    auto withApplications = [&](const std::string& value) {
        std::string document = valid;
        // Replacing zero characters inserts the key, and the first match has to lie in rules[0]
        // for the checks below.
        document.replace(document.find("\"enabled\": true"), 0, "\"applications\": " + value + ", ");
        return document;
    };
    const Configuration scoped = ConfigJson::decode(withApplications(R"(["org.gnome.TextEditor", "xterm"])"));
    EXPECT_EQ(scoped.profiles[0].rules[0].applications,
              (std::vector<std::string>{"org.gnome.TextEditor", "xterm"}));
    EXPECT_TRUE(scoped.profiles[0].rules[1].applications.empty());
    EXPECT_NE(ConfigJson::encode(scoped).find("\"applications\": [\n"), std::string::npos);
    EXPECT_TRUE(ConfigJson::decode(withApplications("[]")).profiles[0].rules[0].applications.empty());
    // An empty list and a missing key are the same value, and the writer picks the missing key.
    EXPECT_EQ(ConfigJson::encode(ConfigJson::decode(withApplications("[]"))), valid);

    EXPECT_EQ(decodingError(withApplications(R"(["xterm", 5])")),
              "profiles[0].rules[0].applications[1]: expected a string, found 5");
    EXPECT_EQ(decodingError(withApplications(R"("xterm")")),
              "profiles[0].rules[0].applications: expected an array, found a string");
}

TEST(ConfigJson, absentTriggerAndOutputAreLeftOutNotNull) {
    Configuration config;
    config.profiles[0].rules.emplace_back();
    const std::string text = ConfigJson::encode(config);
    EXPECT_EQ(text.find("trigger"), std::string::npos);
    EXPECT_EQ(text.find("output"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(ConfigJson::decode(text), config);
}

}  // namespace
