/*
 * Checks the volume and mute functions against a fake output device whose elements and mute state
 * each test sets and whose writes it records. The main element is number 0 and the channels are 1
 * and 2. The table test compares both the returned text and the recorded writes, since either
 * could be right alone. Failures arrive as ActionFailure exceptions, which a helper turns into
 * text for comparison.
 */
#include "Volume.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <cmath>
#include <limits>
#include <vector>

#include "ActionFailure.h"
#include "FakeAudioOutput.h"

namespace corvantis {
namespace {

using Element = FakeAudioOutput::Element;
using Writes = std::vector<std::pair<int, float>>;

// The second and third fields may also be nullopt: the table uses that for an unknown settability
// and for a value that cannot be read.
Element readOnly(float value) {
    return {true, false, value, true};
}
Element settable(float value) {
    return {true, true, value, true};
}

// Catches ActionFailure only; another exception escapes and fails the test. The closing text
// equals none of the expected messages, so a call that wrongly succeeds fails the comparison too.
QString failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ActionFailure& failure) {
        return failure.message;
    }
    return QStringLiteral("(no failure)");
}

const QString noSoftwareVolume = QStringLiteral(
    "This output does not expose software volume (common with HDMI/USB DACs). Select another output or use "
    "the "
    "display's own controls.");

TEST(VolumeTest, ChangesTheMainElementAloneOrElseBothChannels) {
    struct Case {
        const char* name;
        std::map<int, Element> elements;
        float delta;
        // The element and the value of each expected write, in the order they are made.
        Writes writes;
        // With two channels the text follows the last one written, not the louder: 1.3 and 0.95
        // give "Volume 95%".
        QString text;
    };
    // Comparisons with this value are false, so a plain clamp could let it through to the device;
    // the case expects 0 to be written.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The upper limit is 1.0 or the current level, whichever is greater: 0.995 plus 0.01 stops at
    // 1.0, while 1.2 plus 0.01 stays at 1.2 and 1.2 minus 0.01 gives 1.19. The rounding cases use
    // 0.125 and 0.625 because binary floats hold them exactly, so 12.5 and 62.5 percent are true
    // halves; rounding to even would give 12 and 62.
    const std::vector<Case> cases{
        {"main element", {{0, settable(0.5f)}}, 0.01f, {{0, 0.51f}}, "Volume 51%"},
        {"main element wins over channels",
         {{0, settable(0.5f)}, {1, settable(0.2f)}, {2, settable(0.3f)}},
         0.01f,
         {{0, 0.51f}},
         "Volume 51%"},
        {"channels each from their own value",
         {{1, settable(0.2f)}, {2, settable(0.6f)}},
         0.1f,
         {{1, 0.3f}, {2, 0.7f}},
         "Volume 70%"},
        {"read-only main falls back to channels",
         {{0, readOnly(0.9f)}, {1, settable(0.2f)}, {2, settable(0.4f)}},
         -0.1f,
         {{1, 0.1f}, {2, 0.3f}},
         "Volume 30%"},
        {"unreadable main falls back to channels",
         {{0, {true, true, std::nullopt, true}}, {2, settable(0.4f)}},
         0.1f,
         {{2, 0.5f}},
         "Volume 50%"},
        {"unknown settability is skipped",
         {{0, {true, std::nullopt, 0.5f, true}}, {1, settable(0.5f)}},
         0.0f,
         {{1, 0.5f}},
         "Volume 50%"},
        {"clamped at the top", {{0, settable(0.995f)}}, 0.01f, {{0, 1.0f}}, "Volume 100%"},
        {"amplified level is not raised further", {{0, settable(1.2f)}}, 0.01f, {{0, 1.2f}}, "Volume 120%"},
        {"amplified level steps down from itself",
         {{0, settable(1.2f)}},
         -0.01f,
         {{0, 1.19f}},
         "Volume 119%"},
        {"amplified channel steps alone",
         {{1, settable(1.3f)}, {2, settable(0.9f)}},
         0.05f,
         {{1, 1.3f}, {2, 0.95f}},
         "Volume 95%"},
        {"clamped at the bottom", {{0, settable(0.004f)}}, -0.01f, {{0, 0.0f}}, "Volume 0%"},
        {"not a number becomes silence", {{0, settable(nan)}}, 0.01f, {{0, 0.0f}}, "Volume 0%"},
        {"half a percent rounds up", {{0, settable(0.125f)}}, 0.0f, {{0, 0.125f}}, "Volume 13%"},
        {"also when the even neighbour is below", {{0, settable(0.625f)}}, 0.0f, {{0, 0.625f}}, "Volume 63%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudioOutput audio;
        audio.elements = c.elements;
        EXPECT_EQ(Volume::change(audio, c.delta), c.text);
        // Stops the test on a mismatch, because the loop indexes both lists by the expected size.
        ASSERT_EQ(audio.writes.size(), c.writes.size());
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            EXPECT_EQ(audio.writes[i].first, c.writes[i].first);
            EXPECT_FLOAT_EQ(audio.writes[i].second, c.writes[i].second);
        }
    }
}

TEST(VolumeTest, ReportsEachFailure) {
    FakeAudioOutput noDevice;
    noDevice.device = std::nullopt;
    EXPECT_EQ(failureOf([&] { Volume::change(noDevice, 0.01f); }), "No default audio output device.");
    EXPECT_EQ(failureOf([&] { Volume::mute(noDevice); }), "No default audio output device.");
    FakeAudioOutput deviceZero;
    // A device number of 0 counts as no device, just like an absent one.
    deviceZero.device = 0;
    EXPECT_EQ(failureOf([&] { Volume::device(deviceZero); }), "No default audio output device.");

    FakeAudioOutput readOnlyMain;
    readOnlyMain.elements = {{0, readOnly(0.5f)}};
    EXPECT_EQ(failureOf([&] { Volume::change(readOnlyMain, 0.01f); }), noSoftwareVolume);
    FakeAudioOutput noElements;
    noElements.elements.clear();
    EXPECT_EQ(failureOf([&] { Volume::change(noElements, 0.01f); }), noSoftwareVolume);

    FakeAudioOutput refusing;
    refusing.elements = {{1, settable(0.2f)}, {2, settable(0.4f)}};
    refusing.elements[2].acceptsWrites = false;
    EXPECT_EQ(failureOf([&] { Volume::change(refusing, 0.1f); }), "Audio device rejected the volume change.");
    // The channels are written in turn and a refusal undoes nothing: channel 1 keeps its new 0.3
    // although channel 2 stayed at 0.4.
    EXPECT_FLOAT_EQ(*refusing.elements[1].value, 0.3f);
    EXPECT_FLOAT_EQ(*refusing.elements[2].value, 0.4f);

    FakeAudioOutput unreadableMute;
    unreadableMute.muteState = std::nullopt;
    EXPECT_EQ(failureOf([&] { Volume::mute(unreadableMute); }), "Mute is unavailable for this output.");
    FakeAudioOutput readOnlyMute;
    readOnlyMute.muteWritable = false;
    EXPECT_EQ(failureOf([&] { Volume::mute(readOnlyMute); }), "Output mute is read-only.");
    EXPECT_EQ(readOnlyMute.muteState, 0u);
}

TEST(VolumeTest, MuteToggles) {
    FakeAudioOutput audio;
    Volume::mute(audio);
    EXPECT_EQ(audio.muteState, 1u);
    Volume::mute(audio);
    EXPECT_EQ(audio.muteState, 0u);
    // Any state other than 0 counts as muted, so 2 turns into 0 rather than 1.
    audio.muteState = 2u;
    Volume::mute(audio);
    EXPECT_EQ(audio.muteState, 0u);
}

// Presses carried out together stop at full volume one by one, as they would one after another: from
// 0.995 three steps up and one down end at 0.99, where their sum would have ended at full volume.
TEST(VolumeTest, StepsOfSeveralPressesAreStoppedOneByOne) {
    FakeAudioOutput audio;
    audio.elements = {{0, settable(0.995f)}};
    // Traced: 0.995, 1.0, 1.0, 1.0, 0.99. The plain sum is 1.015, which would have been cut to
    // 1.0.
    const std::vector<float> presses{0.01f, 0.01f, 0.01f, -0.01f};
    EXPECT_EQ(Volume::change(audio, presses), "Volume 99%");
    ASSERT_EQ(audio.writes.size(), 1u) << "one write for them all";
    EXPECT_NEAR(audio.writes[0].second, 0.99f, 1e-6);
}

}  // namespace
}  // namespace corvantis
