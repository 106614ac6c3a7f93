/*
 * Checks how actions are presented: the category they are grouped under, the hint for that
 * category, and their title and symbol name. The first test compares the two directions of the
 * grouping, from category to actions and from action to category; the others spot-check the text
 * lookups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ActionPresentation.h"

namespace {

using corvantis::Action;

TEST(ActionPresentation, everyActionBelongsToExactlyOneCategoryOfTheExpectedSize) {
    const std::pair<std::string_view, std::size_t> sizes[] = {
        {"단축키", 10}, {"입력 언어", 1}, {"소리와 재생", 6}, {"모니터 밝기", 2}, {"스크린샷", 2},
    };
    std::size_t total = 0;
    for (const auto& [name, size] : sizes) {
        EXPECT_EQ(corvantis::actionsIn(name).size(), size) << name;
        total += corvantis::actionsIn(name).size();
    }
    // An action missing from the groups or listed twice would shift this sum, 10 + 1 + 6 + 2 + 2 =
    // 21, away from the number of actions.
    EXPECT_EQ(total, Action::allCases().size());
    EXPECT_EQ(corvantis::actionCategories().size(), 5u);
    for (Action action : Action::allCases()) {
        const auto& categories = corvantis::actionCategories();
        EXPECT_NE(std::find(categories.begin(), categories.end(), corvantis::category(action)),
                  categories.end());
    }
    // Lookup goes by the Korean name, and an unknown name gives an empty list, not a failure.
    EXPECT_TRUE(corvantis::actionsIn("Shortcuts").empty());
}

TEST(ActionPresentation, hintsFollowTheCategory) {
    const std::string_view playback = corvantis::hint(Action::playPause);
    EXPECT_EQ(playback, corvantis::hint(Action::volumeUp));
    // substr counts bytes; taking the length from the same literal keeps the cut at a character
    // boundary.
    EXPECT_EQ(playback.substr(0, std::string_view("음량은").size()), "음량은");
    EXPECT_EQ(corvantis::hint(Action::shortcut), corvantis::hint(Action::showDesktop));
    EXPECT_NE(corvantis::hint(Action::shortcut), playback);
    EXPECT_NE(std::string(corvantis::hint(Action::screenshotArea)).find("Escape"), std::string::npos);
    EXPECT_EQ(corvantis::hint(Action::inputToggle),
              "환경설정에서 ABC와 두벌식 입력 소스를 고르세요. 보조키는 혼자 눌렀다 놓을 때만 실행됩니다.");
}

TEST(ActionPresentation, titlesAndSymbols) {
    struct Row {
        Action action;
        std::string_view title;
        std::string_view symbol;
        std::string_view category;
    };
    const Row rows[] = {
        {Action::brightnessDown, "외부 모니터 어둡게", "sun.min", "모니터 밝기"},
        {Action::mute, "음소거 전환", "speaker.slash", "소리와 재생"},
        {Action::screenshotFull, "전체 화면 → 클립보드", "camera.viewfinder", "스크린샷"},
        {Action::inputToggle, "한글 ↔ 영어 전환", "character.bubble", "입력 언어"},
        {Action::spotlight, "Spotlight", "command", "단축키"},
        {Action::missionControl, "Mission Control", "command", "단축키"},
        {Action::previousTrack, "이전 곡", "backward.end", "소리와 재생"},
        {Action::shortcut, "사용자 지정 단축키", "command", "단축키"},
    };
    // The raw value goes into the failure message because the rows share the same assertion lines.
    for (const Row& row : rows) {
        EXPECT_EQ(corvantis::localizedTitle(row.action), row.title) << row.action.rawValue();
        EXPECT_EQ(corvantis::symbol(row.action), row.symbol) << row.action.rawValue();
        EXPECT_EQ(corvantis::category(row.action), row.category) << row.action.rawValue();
    }
}

}  // namespace
