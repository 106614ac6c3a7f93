/*
 * Checks the default Configuration and the limits that validated enforces. A table pairs each
 * change with the expected verdict: the change runs on a fresh default, which must then come back
 * unchanged or throw ConfigError. The setters above the table touch as little as they can and keep
 * the rest valid, so that a rejection points at the limit named in the row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ConfigError.h"
#include "Configuration.h"

namespace {

using corvantis::ConfigError;
using corvantis::Configuration;
using corvantis::Profile;
using corvantis::Rule;
using corvantis::Trigger;
using corvantis::Uuid;
using Kind = corvantis::Trigger::Kind;

TEST(Configuration, defaultsAreOneEmptySelectedEverydayProfileAndValid) {
    Configuration config;
    EXPECT_EQ(config.version, 1);
    ASSERT_EQ(config.profiles.size(), 1u);
    EXPECT_EQ(config.profiles[0].name, "Everyday");
    EXPECT_TRUE(config.profiles[0].rules.empty());
    EXPECT_EQ(config.selectedProfile, config.profiles[0].id);
    EXPECT_EQ(config.settings.volumeStep, 1.0);
    EXPECT_EQ(config.settings.brightnessStep, 5);
    EXPECT_EQ(config.settings.englishSource, "com.apple.keylayout.ABC");
    EXPECT_EQ(config.settings.koreanSource, "com.apple.inputmethod.Korean.2SetKorean");
    EXPECT_EQ(config.settings.displayID, "");
    // Every row of the limits table starts from this value, so if the default were invalid, the
    // accepting rows would fail too.
    EXPECT_EQ(config.validated(), config);
}

// Added profiles need ids of their own, or the row with 100 would be rejected for duplicates. An
// empty list has no first element to select, hence the check.
void setProfileCount(Configuration& config, std::size_t count) {
    config.profiles.resize(count);
    if (count > 0)
        config.selectedProfile = config.profiles[0].id;
}

void setRuleCount(Configuration& config, std::size_t count) {
    config.profiles[0].rules.resize(count);
}

// Creates the rule on demand, so setters can be combined on one configuration. The reference holds
// only until the rule list grows.
Rule& firstRule(Configuration& config) {
    auto& rules = config.profiles[0].rules;
    if (rules.empty())
        rules.emplace_back();
    return rules[0];
}

void setTrigger(Configuration& config, std::int64_t code, std::uint64_t modifiers) {
    firstRule(config).trigger = Trigger(Kind::key, code, modifiers);
}

void setOutput(Configuration& config, std::int64_t code, std::uint64_t modifiers) {
    firstRule(config).output = Trigger(Kind::key, code, modifiers);
}

// Builds ids of exactly the given length: for 128 that is 127 times the letter a plus one that
// varies, so 16 ids end in a to p and differ. The length must be at least 1, since 0 would wrap
// around in the subtraction.
void setApplications(Configuration& config, std::size_t count, std::size_t bytes) {
    auto& applications = firstRule(config).applications;
    applications.clear();
    for (std::size_t i = 0; i < count; ++i)
        applications.push_back(std::string(bytes - 1, 'a') + static_cast<char>('a' + i % 26));
}

// `perRule` applications on each of `rules` rules.
void spreadApplications(Configuration& config, std::size_t rules, std::size_t perRule) {
    // One id repeated is enough, because the limit counts entries. With 100 rules of 10 the total
    // is 1000; the rejected row then adds an eleventh to the first rule, still under the 16
    // allowed per rule, so only the total is exceeded.
    setRuleCount(config, rules);
    for (Rule& rule : config.profiles[0].rules)
        rule.applications.assign(perRule, "org.example.App");
}

struct LimitCase {
    const char* name;
    std::function<void(Configuration&)> change;
    bool valid;
};

// Numeric limits are probed on both sides: a volume step of 0.1 or 20 passes, 0.09 or 20.01 does
// not. NaN has its own row because it compares false with both bounds and would slip through a
// check that only asks whether it is below or above them. The accepted modifier bits together are
// 0x9E0000; 0x10000 and the 0x10 in 0x100010 lie outside and are refused.
const LimitCase limitCases[] = {
    {"version 0", [](auto& c) { c.version = 0; }, false},
    {"version 2", [](auto& c) { c.version = 2; }, false},
    {"no profile", [](auto& c) { setProfileCount(c, 0); }, false},
    {"100 profiles", [](auto& c) { setProfileCount(c, 100); }, true},
    {"101 profiles", [](auto& c) { setProfileCount(c, 101); }, false},
    {"two profiles with one id",
     [](auto& c) {
         // The new profile's own id is overwritten below; the selected id still exists, so only
         // the duplicate is at fault.
         Profile copy("Other");
         copy.id = c.profiles[0].id;
         c.profiles.push_back(copy);
     },
     false},
    {"unknown selected profile", [](auto& c) { c.selectedProfile = Uuid::random(); }, false},
    {"volume step -1", [](auto& c) { c.settings.volumeStep = -1.0; }, false},
    {"volume step 0.09", [](auto& c) { c.settings.volumeStep = 0.09; }, false},
    {"volume step 0.1", [](auto& c) { c.settings.volumeStep = 0.1; }, true},
    {"volume step 20", [](auto& c) { c.settings.volumeStep = 20; }, true},
    {"volume step 20.01", [](auto& c) { c.settings.volumeStep = 20.01; }, false},
    {"volume step NaN", [](auto& c) { c.settings.volumeStep = std::nan(""); }, false},
    {"volume step infinite", [](auto& c) { c.settings.volumeStep = std::numeric_limits<double>::infinity(); },
     false},
    {"brightness step 0", [](auto& c) { c.settings.brightnessStep = 0; }, false},
    {"brightness step 1", [](auto& c) { c.settings.brightnessStep = 1; }, true},
    {"brightness step 50", [](auto& c) { c.settings.brightnessStep = 50; }, true},
    {"brightness step 51", [](auto& c) { c.settings.brightnessStep = 51; }, false},
    {"500 rules", [](auto& c) { setRuleCount(c, 500); }, true},
    {"501 rules", [](auto& c) { setRuleCount(c, 501); }, false},
    {"one rule id twice in a profile",
     [](auto& c) {
         setRuleCount(c, 2);
         c.profiles[0].rules[1].id = c.profiles[0].rules[0].id;
     },
     false},
    {"one rule id in two profiles",
     [](auto& c) {
         setRuleCount(c, 1);
         Profile other("Other");
         // The copy keeps its id, which is allowed here because rule ids have to differ only
         // within one profile.
         other.rules.push_back(c.profiles[0].rules[0]);
         c.profiles.push_back(other);
     },
     true},
    {"trigger code -1", [](auto& c) { setTrigger(c, -1, 0); }, false},
    {"trigger code 0", [](auto& c) { setTrigger(c, 0, 0); }, true},
    {"trigger code 255", [](auto& c) { setTrigger(c, 255, 0); }, true},
    {"trigger code 256", [](auto& c) { setTrigger(c, 256, 0); }, false},
    {"output code -1", [](auto& c) { setOutput(c, -1, 0); }, false},
    {"output code 0", [](auto& c) { setOutput(c, 0, 0); }, true},
    {"output code 255", [](auto& c) { setOutput(c, 255, 0); }, true},
    {"output code 256", [](auto& c) { setOutput(c, 256, 0); }, false},
    {"trigger with every modifier", [](auto& c) { setTrigger(c, 8, 0x9E0000); }, true},
    {"trigger with Command+Shift", [](auto& c) { setTrigger(c, 8, 0x120000); }, true},
    {"trigger with Caps Lock", [](auto& c) { setTrigger(c, 8, 0x10000); }, false},
    {"trigger with a device bit", [](auto& c) { setTrigger(c, 8, 0x100010); }, false},
    {"output with a device bit", [](auto& c) { setOutput(c, 8, 0x100010); }, false},
    {"any kind passes with a code in range",
     [](auto& c) { firstRule(c).trigger = Trigger(Kind::modifier, 200, 0); }, true},
    {"shortcut without output", [](auto& c) { firstRule(c).action = corvantis::Action::shortcut; }, true},
    {"16 applications of 128 bytes", [](auto& c) { setApplications(c, 16, 128); }, true},
    {"17 applications", [](auto& c) { setApplications(c, 17, 10); }, false},
    {"an application id of 129 bytes", [](auto& c) { setApplications(c, 1, 129); }, false},
    {"an empty application id",
     [](auto& c) { setApplications(c, 1, 1), firstRule(c).applications[0].clear(); }, false},
    {"1000 applications in a profile", [](auto& c) { spreadApplications(c, 100, 10); }, true},
    {"1001 applications in a profile",
     [](auto& c) { spreadApplications(c, 100, 10), firstRule(c).applications.push_back("one.more"); }, false},
};

TEST(Configuration, validationLimits) {
    for (const LimitCase& c : limitCases) {
        Configuration config;
        c.change(config);
        if (c.valid) {
            EXPECT_EQ(config.validated(), config) << c.name;
        } else {
            EXPECT_THROW(config.validated(), ConfigError) << c.name;
        }
    }
}

}  // namespace
