#include "inputsources/IbusInputSourceBackend.h"

#include <gtest/gtest.h>

#include <map>

#include "IbusTestSession.h"
#include "IbusTextField.h"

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

TEST(IbusInputSourceBackendTest, DaemonAbsentOrSilentGivesNothing) {
    const std::pair<const char*, std::optional<std::string>> addresses[] = {
        {"no address", "(null)\n"}, {"empty", "\n"}, {"command failed", std::nullopt}};
    for (const auto& [label, address] : addresses) {
        FakeIbus ibus;
        ibus.answers.erase({"address"});
        if (address) {
            ibus.answers[{"address"}] = *address;
        }
        IbusInputSourceBackend backend(ibus.runner());
        EXPECT_FALSE(backend.running()) << label;
        EXPECT_FALSE(backend.select("hangul")) << label;
    }

    FakeIbus empty;
    empty.answers[{"read-config"}] = "preload-engines: @as []\n";
    empty.answers.erase({"engine"});
    IbusInputSourceBackend backend(empty.runner());
    EXPECT_TRUE(backend.sources().empty());
    EXPECT_EQ(backend.current(), std::nullopt);
}

// Against the real daemon and ibus-hangul: what a text field receives after each switch.
struct HangulSetUp {
    const char* label;
    QStringList settings;
    // What g k s type after the engine's own Latin/Hangul key ("^", Shift+Space).
    const char* afterOwnKey;
};

class IbusHangulModeTest : public ::testing::TestWithParam<HangulSetUp> {};

// Whatever mode ibus-hangul would start its engine in, each switch to it ends in Hangul mode. The
// engine's own key still does what the user set it up to do, and the next switch undoes it.
TEST_P(IbusHangulModeTest, TheKoreanSourceTypesHangulAndTheEnglishOneLatin) {
    IbusTestSession session(GetParam().settings);
    if (!session.skipReason().empty()) {
        GTEST_SKIP() << session.skipReason();
    }
    IbusInputSourceBackend backend(session.runner());
    IbusTextField field(session.address());
    ASSERT_TRUE(field.focused());

    EXPECT_TRUE(backend.select("hangul"));
    EXPECT_EQ(backend.current(), "hangul");
    EXPECT_EQ(field.type("gks ").toStdString(), "한 ");
    EXPECT_TRUE(backend.select("xkb:us::eng"));
    EXPECT_EQ(field.type("gks ").toStdString(), "한 gks ");
    EXPECT_TRUE(backend.select("hangul"));
    const std::string typed = "한 gks " + std::string(GetParam().afterOwnKey);
    EXPECT_EQ(field.type("^gks ").toStdString(), typed);
    EXPECT_TRUE(backend.select("xkb:us::eng"));
    EXPECT_TRUE(backend.select("hangul"));
    EXPECT_EQ(field.type("gks ").toStdString(), typed + "한 ");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, IbusHangulModeTest,
    ::testing::Values(HangulSetUp{"starts_in_latin_mode", {}, "gks "},
                      HangulSetUp{"starts_in_hangul_mode", {"initial-input-mode='hangul'"}, "gks "},
                      // The engine's key has no Latin mode to go to.
                      HangulSetUp{"has_no_latin_mode", {"disable-latin-mode=true"}, "한 "}),
    [](const auto& info) { return std::string(info.param.label); });

// With no application focused IBus keeps the engine for the next one that is, in the mode it was put in.
TEST(IbusHangulModeTest, ASwitchWithNothingFocusedHoldsForTheNextField) {
    IbusTestSession session;
    if (!session.skipReason().empty()) {
        GTEST_SKIP() << session.skipReason();
    }
    IbusInputSourceBackend backend(session.runner());
    EXPECT_TRUE(backend.select("hangul"));
    IbusTextField field(session.address());
    ASSERT_TRUE(field.focused());
    EXPECT_EQ(field.type("gks ").toStdString(), "한 ");
}

}  // namespace
}  // namespace corvantis
