/*
 * Checks the service that puts one face on several input method frameworks: it takes the first
 * running backend and translates between the app's default identifiers and that framework's own
 * ids. Fake frameworks hold a fixed list and current source and record the ids they are asked to
 * select. Since the service owns its backends, each fake is reached through a forwarding backend,
 * while the test keeps a shared pointer to it. Tests then compare what the service reports with
 * what arrived at the fake.
 */
#include "inputsources/DesktopInputSources.h"

#include <gtest/gtest.h>

#include "inputsources/InputSourceAliases.h"

namespace corvantis {
namespace {

using InputSourceAliases::kEnglish;
using InputSourceAliases::kKorean;

// A framework as the service sees it, with what was selected recorded.
struct FakeFramework : InputSourceBackend {
    FakeFramework(bool isRunning, std::vector<InputSourceInfo> list, std::optional<std::string> active)
        : isRunning(isRunning), list(std::move(list)), active(std::move(active)) {}

    bool running() override { return isRunning; }
    std::vector<InputSourceInfo> sources() override { return list; }
    std::optional<std::string> current() override { return active; }
    // Records the id even when it is refused, so a test can tell a refusal by the framework from a
    // request that was never made. The active source stays as it was; current() does not follow a
    // selection here.
    bool select(const std::string& id) override {
        selected.push_back(id);
        return accepts;
    }

    bool isRunning;
    std::vector<InputSourceInfo> list;
    std::optional<std::string> active;
    bool accepts = true;
    std::vector<std::string> selected;
};

struct Service {
    explicit Service(std::vector<std::shared_ptr<FakeFramework>> frameworks)
        : frameworks(std::move(frameworks)) {
        std::vector<std::unique_ptr<InputSourceBackend>> backends;
        // The parameter of the same name has been moved from by now, so the loop has to go through
        // this-> to reach the member that holds the frameworks.
        for (const auto& framework : this->frameworks) {
            backends.push_back(std::make_unique<Forward>(framework));
        }
        service = std::make_unique<DesktopInputSources>(std::move(backends));
    }

    // Lets the test keep its hands on a framework the service owns.
    struct Forward : InputSourceBackend {
        // Shares ownership of the fake, so the service can destroy its backends without taking
        // away what the test still inspects.
        explicit Forward(std::shared_ptr<FakeFramework> target) : target(std::move(target)) {}
        bool running() override { return target->running(); }
        std::vector<InputSourceInfo> sources() override { return target->sources(); }
        std::optional<std::string> current() override { return target->current(); }
        bool select(const std::string& id) override { return target->select(id); }
        std::shared_ptr<FakeFramework> target;
    };

    std::vector<std::shared_ptr<FakeFramework>> frameworks;
    std::unique_ptr<DesktopInputSources> service;
};

struct FrameworkCase {
    const char* framework;
    const char* english;
    const char* korean;
};

TEST(DesktopInputSourcesTest, DefaultIdentifiersStandForTheUsLayoutAndHangulOfEachFramework) {
    for (const auto& [framework, english, korean] :
         {FrameworkCase{"ibus", "xkb:us::eng", "hangul"}, FrameworkCase{"fcitx5", "keyboard-us", "hangul"}}) {
        // The fake starts with the Korean source active, so current() has to be translated as well
        // as the list. mozc has no alias and must pass through unchanged in both directions.
        auto fake = std::make_shared<FakeFramework>(
            true,
            std::vector<InputSourceInfo>{{english, "English (US)"}, {korean, "Korean"}, {"mozc", "Mozc"}},
            korean);
        Service service({fake});

        // Only the ids are replaced; display names and order stay as the framework gave them.
        EXPECT_EQ(
            service.service->sources(),
            (std::vector<InputSourceInfo>{{kEnglish, "English (US)"}, {kKorean, "Korean"}, {"mozc", "Mozc"}}))
            << framework;
        EXPECT_EQ(service.service->current(), kKorean) << framework;

        EXPECT_TRUE(service.service->select(kEnglish));
        EXPECT_TRUE(service.service->select(kKorean));
        EXPECT_TRUE(service.service->select("mozc"));
        // The way back: kEnglish reaches the ibus fake as xkb:us::eng and the fcitx5 fake as
        // keyboard-us, although the caller used one identifier for both.
        EXPECT_EQ(fake->selected, (std::vector<std::string>{english, korean, "mozc"})) << framework;
    }
}

TEST(DesktopInputSourcesTest, KdeUsLayoutIsTheEnglishDefault) {
    // German comes first, so us has to be recognised by its id and not by being the first layout.
    auto kde = std::make_shared<FakeFramework>(
        true, std::vector<InputSourceInfo>{{"de", "German"}, {"us", "English (US)"}}, "us");
    Service service({kde});
    EXPECT_EQ(service.service->current(), kEnglish);
    EXPECT_TRUE(service.service->select(kEnglish));
    EXPECT_EQ(kde->selected, std::vector<std::string>{"us"});
}

TEST(DesktopInputSourcesTest, AliasOfASourceThatIsNotEnabledIsStillAskedForAndTheRefusalReported) {
    // Only the US layout is listed, so kKorean has no match to translate to. The service still
    // sends hangul and passes the framework's answer on, instead of deciding by itself that the
    // source is absent.
    auto ibus = std::make_shared<FakeFramework>(
        true, std::vector<InputSourceInfo>{{"xkb:us::eng", "English (US)"}}, "xkb:us::eng");
    ibus->accepts = false;
    Service service({ibus});
    EXPECT_FALSE(service.service->select(kKorean));
    EXPECT_EQ(ibus->selected, std::vector<std::string>{"hangul"});
}

TEST(DesktopInputSourcesTest, TheFirstRunningFrameworkAnswers) {
    // Listed first but not running, so it must be passed over even though it has a source that
    // would match kEnglish.
    auto fcitx5 = std::make_shared<FakeFramework>(
        false, std::vector<InputSourceInfo>{{"keyboard-us", "English"}}, "keyboard-us");
    auto ibus =
        std::make_shared<FakeFramework>(true, std::vector<InputSourceInfo>{{"hangul", "Korean"}}, "hangul");
    Service service({fcitx5, ibus});
    EXPECT_EQ(service.service->sources(), (std::vector<InputSourceInfo>{{kKorean, "Korean"}}));
    EXPECT_TRUE(service.service->select(kEnglish));
    EXPECT_TRUE(fcitx5->selected.empty());
    // The running framework lists only hangul, so the id for kEnglish cannot come from its list.
    // It gets xkb:us::eng, not the keyboard-us that the idle framework offers.
    EXPECT_EQ(ibus->selected, std::vector<std::string>{"xkb:us::eng"});
}

TEST(DesktopInputSourcesTest, WithoutARunningFrameworkThereIsNothingToSelect) {
    auto idle =
        std::make_shared<FakeFramework>(false, std::vector<InputSourceInfo>{{"hangul", "Korean"}}, "hangul");
    // No framework at all and one that is idle must look the same to a caller, although the idle
    // one has a list and a current source it could have given.
    for (const bool withIdleFramework : {false, true}) {
        Service service(withIdleFramework ? std::vector{idle}
                                          : std::vector<std::shared_ptr<FakeFramework>>{});
        EXPECT_TRUE(service.service->sources().empty());
        EXPECT_EQ(service.service->current(), std::nullopt);
        EXPECT_FALSE(service.service->select(kKorean));
    }
    // Being refused is not enough: the idle framework must not have been asked in the first place.
    EXPECT_TRUE(idle->selected.empty());
}

}  // namespace
}  // namespace corvantis
