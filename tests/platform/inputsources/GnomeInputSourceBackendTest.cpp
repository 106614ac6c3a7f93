/*
 * Runs the GNOME backend against a simulated shell: one callback stands for pressing the switching
 * shortcut, the other for running a command. Both work on the fixture's most-recently-used list,
 * so a press changes what the next settings query prints, and the backend can see whether its
 * switch took effect. The derived fixture adds a real IBus session, so that the engine and the
 * text typed into a field are checked too. The last test covers the accelerator parser on its own.
 */
#include "inputsources/GnomeInputSourceBackend.h"

#include <gtest/gtest.h>

#include <map>

#include "IbusTestSession.h"
#include "IbusTextField.h"
#include "KeyVocabulary.h"
#include "Modifiers.h"
#include "desktop/GnomeAccelerator.h"
#include "inputsources/IbusBus.h"

namespace corvantis {
namespace {

using namespace std::chrono_literals;

// GNOME's settings as `gsettings get` prints them; a press of the switching shortcut moves the second
// most recent source to the front, as GNOME Shell does on a quick tap, and, given an IBus, makes the
// source's engine IBus's global engine, as GNOME Shell does next.
class GnomeInputSourceBackendTest : public ::testing::Test {
  protected:
    GnomeInputSourceBackendTest()
        : backend(
              [this](const std::string& accelerator) {
                  pressed.push_back(accelerator);
                  // A press needs a second entry to swap with. It is recorded above in either
                  // case, and the callback returns true even if nothing moved, so the backend has
                  // to check the result itself.
                  if (shellSwitches && mru.size() >= 2) {
                      std::swap(mru[0], mru[1]);
                      if (ibus != nullptr && shellSetsEngine) {
                          IbusBus(ibus->runner())
                              .setGlobalEngine(mru[0] == "ibus:hangul" ? "hangul" : "xkb:us::eng");
                      }
                  }
                  return true;
              },
              [this](const std::string& program, const std::vector<std::string>& arguments) {
                  return gsettings(program, arguments);
              },
              200ms) {}

    std::optional<std::string> gsettings(const std::string& program,
                                         const std::vector<std::string>& arguments) {
        if (program != "gsettings" || arguments.size() != 3 || arguments[0] != "get" ||
            !arguments[1].starts_with("org.gnome.")) {
            // Commands other than a GNOME settings query go to the IBus session if the fixture has
            // one; without it they fail with no output.
            return ibus != nullptr ? ibus->run(program, arguments) : std::nullopt;
        }
        if (arguments[2] == "sources") {
            return "[('xkb', 'us'), ('ibus', 'hangul'), ('xkb', 'de')]\n";
        }
        if (arguments[2] == "mru-sources") {
            // GVariant text cannot show the element type of an empty array, so it is printed with
            // an annotation, as @a(ss) [].
            std::string printed = mru.empty() ? "@a(ss) [" : "[";
            for (std::size_t i = 0; i < mru.size(); ++i) {
                // Splits at the first colon: "ibus:hangul" and "xkb:us" print as [('ibus',
                // 'hangul'), ('xkb', 'us')].
                const auto colon = mru[i].find(':');
                printed +=
                    (i ? ", ('" : "('") + mru[i].substr(0, colon) + "', '" + mru[i].substr(colon + 1) + "')";
            }
            return printed + "]\n";
        }
        if (arguments[2] == "switch-input-source") {
            // The second binding is one that the accelerator parser rejects, so the backend has to
            // settle on the first.
            return "['<Super>space', 'XF86Keyboard']\n";
        }
        return std::nullopt;
    }

    // Most recent first; the front entry is the source in use. Declared, like the switches below,
    // ahead of the backend whose callbacks read it.
    std::vector<std::string> mru{"ibus:hangul", "xkb:us", "xkb:de"};
    bool shellSwitches = true;
    IbusTestSession* ibus = nullptr;
    bool shellSetsEngine = true;
    std::vector<std::string> pressed;
    GnomeInputSourceBackend backend;
};

TEST_F(GnomeInputSourceBackendTest, ListsGnomesSourcesAndTheMostRecentIsCurrent) {
    const auto sources = backend.sources();
    ASSERT_EQ(sources.size(), 3U);
    EXPECT_EQ(sources[0], (InputSourceInfo{"xkb:us", "English (US)"}));
    EXPECT_EQ(sources[1], (InputSourceInfo{"ibus:hangul", "Korean (Hangul)"}));
    EXPECT_EQ(backend.current(), "ibus:hangul");
    mru.clear();
    EXPECT_EQ(backend.current(), "xkb:us") << "before any switch the first source is in use";
}

TEST_F(GnomeInputSourceBackendTest, SwitchesByTheDesktopsShortcutAndChecksTheResult) {
    EXPECT_TRUE(backend.select("xkb:us"));
    EXPECT_EQ(pressed, std::vector<std::string>{"<Super>space"});
    EXPECT_EQ(backend.current(), "xkb:us");

    EXPECT_TRUE(backend.select("xkb:us")) << "already current: nothing to press";
    EXPECT_EQ(pressed.size(), 1U);

    // After the first switch the list is us, hangul, de. A tap only exchanges the first two, so de
    // in third place is refused without pressing anything.
    EXPECT_FALSE(backend.select("xkb:de")) << "one press cannot reach further back";
    EXPECT_EQ(pressed.size(), 1U);

    // hangul is second and so within reach: the shortcut is pressed, but the list does not move
    // and the backend must not report success.
    shellSwitches = false;
    EXPECT_FALSE(backend.select("ibus:hangul")) << "the shell ignored the press";
}

class GnomeIbusHangulModeTest : public GnomeInputSourceBackendTest {
  protected:
    // The base callbacks look at this pointer on each call, so setting it after the base was built
    // is early enough.
    GnomeIbusHangulModeTest() { ibus = &session; }

    IbusTestSession session;
};

// The engine GNOME Shell starts for the Korean source types Hangul; a switch GNOME records while its
// IBus never gets the engine is no switch to report.
TEST_F(GnomeIbusHangulModeTest, TheKoreanSourceTypesHangul) {
    if (!session.skipReason().empty()) {
        GTEST_SKIP() << session.skipReason();
    }
    mru = {"xkb:us", "ibus:hangul"};
    IbusTextField field(session.address());
    ASSERT_TRUE(field.focused());

    EXPECT_TRUE(backend.select("ibus:hangul"));
    EXPECT_EQ(field.type("gks ").toStdString(), "한 ");
    EXPECT_TRUE(backend.select("xkb:us"));
    EXPECT_EQ(field.type("gks ").toStdString(), "한 gks ");

    // The list still moves, so GNOME's settings alone would look like a success. The engine stays
    // on the US layout, which is why select must fail and the same keys add a plain "gks " to the
    // text so far.
    shellSetsEngine = false;
    EXPECT_FALSE(backend.select("ibus:hangul"));
    EXPECT_EQ(field.type("gks ").toStdString(), "한 gks gks ");
}

TEST(GnomeAcceleratorTest, ReadsGnomesAcceleratorForm) {
    EXPECT_EQ(parseGnomeAccelerator("<Super>space")->code, KeyCode::space);
    EXPECT_EQ(parseGnomeAccelerator("<Super>space")->flags, Modifiers::command);
    // Primary is read as Control, and several modifiers in a row combine into one flag word.
    const auto chord = parseGnomeAccelerator("<Primary><Shift>Tab");
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->code, KeyCode::tab);
    EXPECT_EQ(chord->flags, Modifiers::control | Modifiers::shift);
    // Among these are a key name without a usable code, a modifier that is not supported and a
    // bracket that is never closed. Each must give no chord at all, not one with the unknown part
    // dropped.
    for (const char* unusable : {"XF86Keyboard", "<Hyper>space", "<Super", ""}) {
        EXPECT_FALSE(parseGnomeAccelerator(unusable)) << unusable;
    }
}

}  // namespace
}  // namespace corvantis
