/*
 * Pins the action list and a new rule's defaults through their public calls. Whole-list tests walk
 * the cases in declaration order, so adding, moving or renaming an action shows up here first.
 */
#include <gtest/gtest.h>

#include "Action.h"
#include "Rule.h"

using corvantis::Action;

TEST(Action, allCasesInDeclarationOrderWithMatchingRawValues) {
    const auto& all = Action::allCases();
    ASSERT_EQ(all.size(), 21u);
    EXPECT_EQ(all.front(), Action::brightnessUp);
    EXPECT_EQ(all.back(), Action::shortcut);
    // Raw numbers run from 0 without gaps, so a case's number is also its index in the list. Each
    // text name must also lead back to the same case.
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(all[i]), i);
        EXPECT_EQ(Action::fromRaw(all[i].rawValue()), all[i]) << all[i].rawValue();
    }
}

TEST(Action, rawValuesAreCaseSensitive) {
    EXPECT_EQ(Action::fromRaw("paste"), Action(Action::paste));
    EXPECT_FALSE(Action::fromRaw("Paste"));
    EXPECT_FALSE(Action::fromRaw(""));
    EXPECT_EQ(Action(Action::screenshotArea).rawValue(), "screenshotArea");
    EXPECT_EQ(Action(Action::previousTrack).id(), "previousTrack");
}

TEST(Action, onlyTheFourStepActionsRepeat) {
    std::vector<Action> repeating;
    for (Action action : Action::allCases()) {
        if (action.repeats())
            repeating.push_back(action);
    }
    // Vector comparison is order-sensitive: the four must come out in declaration order, with no
    // extra action among them.
    EXPECT_EQ(repeating, (std::vector<Action>{Action::brightnessUp, Action::brightnessDown, Action::volumeUp,
                                              Action::volumeDown}));
}

TEST(Action, titles) {
    EXPECT_EQ(Action(Action::inputToggle).title(), "한국어 ↔ English");
    EXPECT_EQ(Action(Action::volumeUp).title(), "Volume up · fine step");
    EXPECT_EQ(Action(Action::showDesktop).title(), "Show desktop (F11 shortcut)");
    EXPECT_EQ(Action(Action::shortcut).title(), "Custom keyboard shortcut");
}

TEST(Rule, newRuleIsDisabledUntriggeredInputToggleWithItsOwnId) {
    corvantis::Rule rule;
    corvantis::Rule other;
    EXPECT_FALSE(rule.enabled);
    EXPECT_EQ(rule.name, "New rule");
    EXPECT_EQ(rule.action, Action::inputToggle);
    EXPECT_FALSE(rule.trigger);
    EXPECT_FALSE(rule.output);
    // Ids are made per object, so two rules built the same way still differ.
    EXPECT_NE(rule.id, other.id);
}
