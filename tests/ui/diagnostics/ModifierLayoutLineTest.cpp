/*
 * Checks the text line that shows a keyboard layout report, using a layout whose report the test
 * can change at will. The line is built from one report, then the report is altered and the stored
 * callback called, as a real layout would do on a change.
 */
#include "diagnostics/ModifierLayoutLine.h"

#include <gtest/gtest.h>

#include "WindowFixture.h"

namespace corvantis {
namespace {

// Hands out whatever report the test put into `shown`; changing it is silent until `changed` is
// called.
class SettableLayout : public ModifierLayout {
  public:
    Report shown;
    // The callback last registered by a line. It stays here after that line is destroyed, so the
    // line must make it harmless by itself.
    std::function<void()> changed;

    void start() override {}
    Report report() override { return shown; }
    void onChanged(std::function<void()> callback) override { changed = std::move(callback); }
};

TEST(ModifierLayoutLine, ShowsTheLayoutAndItsModifierKeysAndFollowsChanges) {
    ensureApplication();
    SettableLayout layout;
    layout.shown = {
        "X11", "evdev",       "pc105", "us",
        "",    "ctrl:nocaps", true,    {{"LEFTCTRL", "left Control"}, {"CAPSLOCK", "left Control"}}};
    auto line = std::make_unique<ModifierLayoutLine>(layout);
    // The empty variant is shown as a dash, so the reader sees that it is unset.
    EXPECT_EQ(
        line->text(),
        "Keyboard layout (X11): layout us · variant — · options ctrl:nocaps · model pc105 · rules evdev\n"
        "Modifier keys: LEFTCTRL left Control · CAPSLOCK left Control");

    layout.shown.options.clear();
    layout.shown.compiled = false;
    layout.shown.roles = {{"CAPSLOCK", "Caps Lock"}};
    layout.changed();
    EXPECT_TRUE(line->text().contains("options — "));
    EXPECT_TRUE(line->text().contains("does not compile"));
    EXPECT_TRUE(line->text().endsWith("Modifier keys: CAPSLOCK Caps Lock"));

    // A change reported after the line is gone reaches nothing.
    line.reset();
    layout.changed();
}

}  // namespace
}  // namespace corvantis
