/*
 * Checks the toggle between two chosen input sources, and the listing of sources, against a fake
 * service that records each selection asked of it. A toggle reads the current source, picks the
 * target from the settings and asks the service to select it; trouble comes back as an
 * ActionFailure, whose text is compared.
 */
#include "InputSources.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include "ActionFailure.h"
#include "FakeInputSourceService.h"

namespace corvantis {
namespace {

const std::string english = "com.apple.keylayout.ABC";
const std::string korean = "com.apple.inputmethod.Korean.2SetKorean";
const std::string japanese = "com.apple.inputmethod.Kotoeri.RomajiTyping.Japanese";
const QString missing = QStringLiteral(
    "Input source missing. Add Korean and English (US) in your desktop's keyboard settings, fcitx5 or IBus, "
    "then choose them in Settings.");

TEST(InputSourcesTest, TogglesBetweenTheTwoChosenSources) {
    struct Case {
        const char* name;
        std::optional<std::string> current;
        std::vector<InputSourceInfo> available;
        Settings settings;
        bool refuses;
        std::vector<std::string> selections;
        QString failure;
    };
    const std::vector<InputSourceInfo> all{{japanese, "Romaji"}, {english, "ABC"}, {korean, "2-Set Korean"}};
    const Settings defaults;
    Settings same;
    // Collides with the default English source, which leaves nothing to toggle between.
    same.koreanSource = english;
    // English is chosen only when Korean is current; any other source, or none, leads to Korean.
    // Identical or missing sources are refused before the service is asked, so no selection is
    // recorded, whereas a refusal by the platform comes after the request and leaves one.
    const std::vector<Case> cases{
        {"Korean to English", korean, all, defaults, false, {english}, {}},
        {"English to Korean", english, all, defaults, false, {korean}, {}},
        {"third source to Korean", japanese, all, defaults, false, {korean}, {}},
        {"no current source to Korean", std::nullopt, all, defaults, false, {korean}, {}},
        {"same source twice", korean, all, same, false, {}, "Choose two different input sources."},
        {"target not enabled", english, {{english, "ABC"}}, defaults, false, {}, missing},
        {"platform refuses",
         english,
         all,
         defaults,
         true,
         {korean},
         "The input method refused the input-source switch."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInputSourceService service;
        service.currentId = c.current;
        service.available = c.available;
        service.refusesSelection = c.refuses;
        // Stays empty when toggle() does not throw, which is how a row expects success.
        QString failure;
        try {
            InputSources::toggle(service, c.settings);
        } catch (const ActionFailure& error) {
            failure = error.message;
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(service.selections, c.selections);
    }
}

TEST(InputSourcesTest, ListsSourcesInThePlatformsOrder) {
    FakeInputSourceService service;
    // The Korean source is listed twice on purpose: the list is passed on as it is, neither sorted
    // nor stripped of duplicates.
    service.available = {{korean, "2-Set Korean"}, {english, "ABC"}, {korean, "2-Set Korean"}};
    EXPECT_EQ(InputSources::sources(service), service.available);
}

}  // namespace
}  // namespace corvantis
