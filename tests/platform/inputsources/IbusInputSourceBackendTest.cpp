#include "inputsources/IbusInputSourceBackend.h"

#include <gtest/gtest.h>

#include <map>

namespace corvantis {
namespace {

constexpr const char* kConfig = R"(preload-engines: ['xkb:us::eng', 'hangul', 'not-installed']
engines-order: ['xkb:us::eng', 'hangul', 'anthy']
hotkey-triggers: ['<Super>space']
use-system-keyboard-layout: false
)";

constexpr const char* kEngines = R"(language: English
  xkb:us::eng - English (US)
  xkb:us:intl:eng - English (US, intl., with dead keys)
language: Korean
  hangul - Korean
language: Japanese
  anthy - Anthy
)";

// The `ibus` command with canned answers per argument list; everything else fails.
struct FakeIbus {
    std::map<std::vector<std::string>, std::string> answers{
        {{"address"}, "unix:abstract=/home/u/.cache/ibus/dbus-x,guid=1\n"},
        {{"read-config"}, kConfig},
        {{"list-engine"}, kEngines},
        {{"engine"}, "hangul\n"},
        {{"engine", "xkb:us::eng"}, ""},
    };
    std::vector<std::vector<std::string>> calls;

    InputSourceCommandRunner runner() {
        return [this](const std::string& program,
                      const std::vector<std::string>& arguments) -> std::optional<std::string> {
            EXPECT_EQ(program, "ibus");
            calls.push_back(arguments);
            const auto answer = answers.find(arguments);
            return answer != answers.end() ? std::optional(answer->second) : std::nullopt;
        };
    }
};

TEST(IbusInputSourceBackendTest, ListsEnabledEnginesWithTheirNames) {
    FakeIbus ibus;
    IbusInputSourceBackend backend(ibus.runner());
    EXPECT_TRUE(backend.running());
    // An enabled engine that is not installed has no name and is left out.
    EXPECT_EQ(backend.sources(),
              (std::vector<InputSourceInfo>{{"xkb:us::eng", "English (US)"}, {"hangul", "Korean"}}));
    EXPECT_EQ(backend.current(), "hangul");
}

TEST(IbusInputSourceBackendTest, SelectsByEngineNameOnly) {
    FakeIbus ibus;
    IbusInputSourceBackend backend(ibus.runner());
    EXPECT_TRUE(backend.select("xkb:us::eng"));
    EXPECT_FALSE(backend.select("anthy"));  // the command fails and hangul stays
    EXPECT_FALSE(backend.select("--help"));
    EXPECT_FALSE(backend.select(""));
    EXPECT_EQ(ibus.calls, (std::vector<std::vector<std::string>>{
                              {"engine", "xkb:us::eng"}, {"engine", "anthy"}, {"engine"}}));
}

// Without an X display the command reports failure after switching the engine.
TEST(IbusInputSourceBackendTest, SwitchThatTookEffectCountsDespiteTheExitStatus) {
    FakeIbus ibus;
    ibus.answers.erase({"engine", "xkb:us::eng"});
    ibus.answers[{"engine"}] = "xkb:us::eng\n";
    EXPECT_TRUE(IbusInputSourceBackend(ibus.runner()).select("xkb:us::eng"));
}

TEST(IbusInputSourceBackendTest, DaemonAbsentOrSilentGivesNothing) {
    const std::pair<const char*, std::optional<std::string>> addresses[] = {
        {"no address", "(null)\n"}, {"empty", "\n"}, {"command failed", std::nullopt}};
    for (const auto& [label, address] : addresses) {
        FakeIbus ibus;
        ibus.answers.erase({"address"});
        if (address) {
            ibus.answers[{"address"}] = *address;
        }
        EXPECT_FALSE(IbusInputSourceBackend(ibus.runner()).running()) << label;
    }

    FakeIbus empty;
    empty.answers[{"read-config"}] = "preload-engines: @as []\n";
    empty.answers.erase({"engine"});
    IbusInputSourceBackend backend(empty.runner());
    EXPECT_TRUE(backend.sources().empty());
    EXPECT_EQ(backend.current(), std::nullopt);
}

}  // namespace
}  // namespace corvantis
