// Rules for applications follow the focus the engine is told of, in the router's own terms: the
// focus a key is pressed in decides it, whatever comes between its press and its release.
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace corvantis::test {
namespace {

constexpr std::int64_t kF2 = 120;
const std::string kEditor = "org.example.Editor";

Rule forApplications(std::string name, Trigger trigger, std::vector<std::string> applications,
                     Action action = Action::copy) {
    Rule rule = makeRule(std::move(name), trigger, action);
    rule.applications = std::move(applications);
    return rule;
}

class FocusRoutingTest : public EngineFixture {
  protected:
    void SetUp() override {
        startListening();
        engine.setRules(
            {makeRule("everywhere", key(kF2), Action::paste), forApplications("editor", key(kF2), {kEditor}),
             forApplications("volume in the editor", key(KeyCode::f5), {kEditor}, Action::volumeUp)});
    }

    std::vector<std::string> pressF2() {
        actions.clear();
        EXPECT_EQ(tap.feed(keyDown(kF2)), Verdict::suppress);
        EXPECT_EQ(tap.feed(keyUp(kF2)), Verdict::suppress);
        return actions;
    }
};

TEST_F(FocusRoutingTest, theFocusedApplicationPicksItsRule) {
    struct Case {
        std::vector<std::string> focus;
        const char* runs;
    };
    const Case table[] = {
        {{kEditor}, "editor"},
        {{"org.example.Game"}, "everywhere"},
        // Not known: only rules for every application run.
        {{}, "everywhere"},
        // Any of the names the window goes by, in any case.
        {{"Editor-window-class", "ORG.EXAMPLE.EDITOR"}, "editor"},
        {{kEditor + ".extra"}, "everywhere"},
    };
    for (const Case& c : table) {
        engine.setFocusedApplication(c.focus);
        EXPECT_EQ(pressF2(), std::vector<std::string>{c.runs})
            << (c.focus.empty() ? "(none)" : c.focus.back());
    }
}

TEST_F(FocusRoutingTest, aKeyKeepsTheFocusOfItsPress) {
    engine.setFocusedApplication({kEditor});
    EXPECT_EQ(tap.feed(keyDown(kF2)), Verdict::suppress);
    engine.setFocusedApplication({"org.example.Game"});
    EXPECT_EQ(tap.feed(keyUp(kF2)), Verdict::suppress);
    EXPECT_EQ(actions, std::vector<std::string>{"editor"});

    // A step action held across a focus change keeps stepping where it began; its release is owed.
    actions.clear();
    engine.setFocusedApplication({kEditor});
    EXPECT_EQ(tap.feed(keyDown(KeyCode::f5)), Verdict::suppress);
    engine.setFocusedApplication({"org.example.Game"});
    EXPECT_EQ(tap.feed(autoRepeat(KeyCode::f5)), Verdict::suppress);
    EXPECT_EQ(tap.feed(keyUp(KeyCode::f5)), Verdict::suppress);
    EXPECT_EQ(actions, (std::vector<std::string>{"volume in the editor", "volume in the editor"}));
    // Pressed afresh outside the editor, nothing claims it.
    EXPECT_EQ(tap.feed(keyDown(KeyCode::f5)), Verdict::pass);
}

TEST_F(FocusRoutingTest, newRulesCountTheFocusAgain) {
    engine.setFocusedApplication({"org.example.Game"});
    // The game gets a rule of its own while it has the focus; the editor's moves to another slot.
    engine.setRules({forApplications("game", key(kF2), {"org.example.Game"}),
                     makeRule("everywhere", key(kF2)), forApplications("editor", key(kF2), {kEditor})});
    EXPECT_EQ(pressF2(), std::vector<std::string>{"game"});
    engine.setFocusedApplication({kEditor});
    EXPECT_EQ(pressF2(), std::vector<std::string>{"editor"});
    engine.setRules({makeRule("everywhere", key(kF2))});
    EXPECT_EQ(pressF2(), std::vector<std::string>{"everywhere"});
}

TEST_F(FocusRoutingTest, monitorLinesNameTheFocusedApplication) {
    engine.setMonitoring(true);
    tap.feed(keyDown(KeyCode::a));
    engine.setFocusedApplication({kEditor, "editor"});
    tap.feed(keyUp(KeyCode::a));
    tap.feed(flagsChanged(KeyCode::shift, leftShiftDown));
    ASSERT_EQ(engine.events().size(), 3);
    EXPECT_TRUE(engine.events()[0].endsWith("flags key=56 flags=0x20002  app=org.example.Editor"))
        << engine.events()[0].toStdString();
    EXPECT_TRUE(engine.events()[1].endsWith("↑ A  code=0 flags=0x0  app=org.example.Editor"));
    EXPECT_TRUE(engine.events()[2].endsWith("↓ A  code=0 flags=0x0")) << engine.events()[2].toStdString();
}

}  // namespace
}  // namespace corvantis::test
