// Routing behaviour pinned by event scripts: each row feeds a few events through the running tap and
// states what each one must answer and what the engine must have told its owner afterwards.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace corvantis::test {
namespace {

constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kControl = 0x40000;
constexpr std::uint64_t kOption = 0x80000;
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kCapsLock = 0x10000;
constexpr std::uint64_t kEmergency = kControl | kShift | kCommand;

struct Step {
    enum Kind { feed, pause, resume, record, stop };
    Kind kind = feed;
    KeyboardEvent event;
    Verdict expected = Verdict::pass;
};

Step S(KeyboardEvent e) {
    return {Step::feed, e, Verdict::suppress};
}
Step P(KeyboardEvent e) {
    return {Step::feed, e, Verdict::pass};
}
const Step kPause{Step::pause, {}, Verdict::pass};
const Step kResume{Step::resume, {}, Verdict::pass};
const Step kRecord{Step::record, {}, Verdict::pass};

struct Script {
    std::string name{};
    std::vector<Rule> rules{};
    std::vector<Step> steps{};
    // Names of the rules handed to onAction, in order.
    std::vector<std::string> actions{};
    std::vector<Trigger> records{};
    int panics = 0;
    std::optional<bool> paused{};
    std::optional<bool> recording{};
    std::optional<QString> status{};
    std::optional<std::optional<Trigger>> lastCaptured{};
};

void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

const QString kListening = QStringLiteral("Listening · all keyboards");

std::vector<Script> scripts() {
    const Rule f1Toggle = makeRule("F1", key(122));
    const Rule f1Volume = makeRule("F1", key(122), Action::volumeUp);
    const Rule rightOption = makeRule("RightOption", rightOptionTap());
    const Rule rightCommand = makeRule("RightCommand", modifierTap(54));
    const Rule leftShift = makeRule("LeftShift", modifierTap(56));
    const Rule volumeKey = makeRule("VolumeKey", media(0), Action::volumeUp);
    Rule selfShortcut = makeRule("Self", key(122), Action::shortcut);
    selfShortcut.output = key(122);
    Rule otherF1 = f1Toggle;
    otherF1.id = Uuid::random();

    return {
        {.name = "MatchedKeyDownAndItsKeyUpAreSwallowedEveryPress",
         .rules = {f1Toggle},
         .steps = {S(keyDown(122)), S(keyUp(122)), S(keyDown(122)), S(keyUp(122))},
         .actions = {"F1", "F1"}},
        {.name = "ModifiersMatchExactly",
         .rules = {f1Toggle},
         .steps = {P(keyDown(122, kCommand)), P(keyUp(122, kCommand))}},
        {.name = "CapsLockAndDeviceBitsDoNotCount",
         .rules = {makeRule("CmdF1", key(122, kCommand))},
         .steps = {S(keyDown(122, kCommand | kCapsLock | 0x8)), S(keyUp(122))},
         .actions = {"CmdF1"}},
        {.name = "KeyUpMatchesItsKeyDownWhateverTheModifiersDid",
         .rules = {makeRule("CmdF3", key(99, kCommand))},
         .steps = {S(keyDown(99, kCommand)), S(keyUp(99, 0)), P(keyUp(99, kCommand))},
         .actions = {"CmdF3"}},
        {.name = "StepActionRunsAgainOnEveryAutoRepeat",
         .rules = {f1Volume},
         .steps = {S(keyDown(122)), S(autoRepeat(122)), S(autoRepeat(122)), S(keyUp(122))},
         .actions = {"F1", "F1", "F1"}},
        {.name = "OtherActionsSwallowAutoRepeatsSilently",
         .rules = {f1Toggle},
         .steps = {S(keyDown(122)), S(autoRepeat(122)), S(autoRepeat(122)), S(keyUp(122))},
         .actions = {"F1"}},
        {.name = "AutoRepeatWithoutKeyDownRunsOnlyStepActions",
         .rules = {f1Toggle},
         .steps = {S(autoRepeat(122)), S(keyUp(122))}},
        {.name = "KeyUpStaysSwallowedAcrossAPause",
         .rules = {f1Toggle},
         .steps = {S(keyDown(122)), kPause, S(keyUp(122)), P(keyDown(122)), P(keyUp(122))},
         .actions = {"F1"}},
        {.name = "HeldStepKeyGoesQuietOncePaused",
         .rules = {f1Volume},
         .steps = {S(keyDown(122)), kPause, S(autoRepeat(122)), S(autoRepeat(122)), S(keyUp(122))},
         .actions = {"F1"}},
        {.name = "ResumedEngineRoutesAgain",
         .rules = {f1Toggle},
         .steps = {kPause, P(keyDown(122)), kResume, P(keyUp(122)), S(keyDown(122))},
         .actions = {"F1"}},
        {.name = "InjectedEventsPassUnrouted",
         .rules = {f1Toggle, volumeKey},
         .steps = {P(injected(keyDown(122))), P(injected(keyUp(122))), P(injected(mediaDown(0)))}},
        {.name = "InjectedKeyUpDoesNotConsumeASwallowedKey",
         .rules = {f1Toggle},
         .steps = {S(keyDown(122)), P(injected(keyUp(122))), S(keyUp(122))},
         .actions = {"F1"}},
        {.name = "DuplicateEnabledRulesBlockEachOther",
         .rules = {f1Toggle, otherF1},
         .steps = {P(keyDown(122)), P(keyUp(122))}},
        {.name = "ShortcutSendingItsOwnTriggerPasses", .rules = {selfShortcut}, .steps = {P(keyDown(122))}},
        {.name = "RightOptionTapFiresOnRelease",
         .rules = {rightOption},
         .steps = {P(flagsChanged(61, 0x80040)), P(flagsChanged(61, 0))},
         .actions = {"RightOption"}},
        {.name = "RightOptionChordFiresNothing",
         .rules = {rightOption},
         .steps = {P(flagsChanged(61, 0x80040)), P(keyDown(0, 0x80040)), P(keyUp(0, 0x80040)),
                   P(flagsChanged(61, 0))}},
        {.name = "MediaKeyInsideAHoldMakesAChord",
         .rules = {rightOption},
         .steps = {P(flagsChanged(61, 0x80040)), P(mediaDown(16, kOption)), P(flagsChanged(61, 0))}},
        {.name = "ModifierPressedInsideAChordIsNoTap",
         .rules = {rightCommand, leftShift},
         .steps = {P(flagsChanged(56, 0x20002)), P(flagsChanged(54, 0x120012)), P(flagsChanged(54, 0x20002)),
                   P(flagsChanged(56, 0))}},
        {.name = "LeftCommandNeverMatchesRightCommand",
         .rules = {rightCommand},
         .steps = {P(flagsChanged(55, 0x100008)), P(flagsChanged(55, 0))}},
        {.name = "ModifierKindWithRightOptionCodeNeverMatches",
         .rules = {makeRule("Mod61", modifierTap(61))},
         .steps = {P(flagsChanged(61, 0x80040)), P(flagsChanged(61, 0))}},
        {.name = "CapsLockChangeBreaksATap",
         .rules = {rightOption},
         .steps = {P(flagsChanged(61, 0x80040)), P(flagsChanged(57, 0x90040)), P(flagsChanged(61, 0x10000))}},
        {.name = "CapsLockAndFnAreNeverTaps",
         .rules = {makeRule("Caps", modifierTap(57)), makeRule("Fn", modifierTap(63))},
         .steps = {P(flagsChanged(57, kCapsLock)), P(flagsChanged(57, 0)), P(flagsChanged(63, 0x800000)),
                   P(flagsChanged(63, 0))}},
        {.name = "ReleaseWithoutPressIsNoTap", .rules = {rightCommand}, .steps = {P(flagsChanged(54, 0))}},
        {.name = "PausedEngineIgnoresTaps",
         .rules = {rightOption},
         .steps = {kPause, P(flagsChanged(61, 0x80040)), P(flagsChanged(61, 0))}},
        {.name = "MediaKeyRoutedAndItsKeyUpSwallowed",
         .rules = {volumeKey},
         .steps = {S(mediaDown(0)), S(mediaRepeat(0)), S(mediaUp(0))},
         .actions = {"VolumeKey", "VolumeKey"}},
        {.name = "MediaKeyUpAlonePasses", .rules = {volumeKey}, .steps = {P(mediaUp(0))}},
        {.name = "MediaModifiersMatchExactly", .rules = {volumeKey}, .steps = {P(mediaDown(0, kCommand))}},
        {.name = "OtherSystemDefinedEventsPass",
         .rules = {volumeKey},
         .steps = {P(systemDefined(7, 0x0A00)), P(systemDefined(8, 0x0C00)), P(systemDefined(8, 0x0100))}},
        {.name = "UnknownEventTypesPass", .rules = {f1Toggle}, .steps = {P(event(5, 122))}},
        {.name = "EmergencyShortcutPausesAndPasses",
         .rules = {f1Toggle},
         .steps = {P(keyDown(53, kEmergency)), P(keyUp(53, kEmergency)), P(keyDown(122))},
         .panics = 1,
         .paused = true,
         .status = QStringLiteral("Paused by emergency shortcut")},
        {.name = "EmergencyIgnoresCapsLockAndDeviceBitsAndCountsRepeats",
         .steps = {P(keyDown(53, kEmergency | kCapsLock | 0x8)), P(autoRepeat(53, kEmergency))},
         .panics = 2,
         .paused = true},
        {.name = "EmergencyNeedsOptionAndFnUp",
         .rules = {makeRule("Esc", key(53, kEmergency | kOption))},
         .steps = {S(keyDown(53, kEmergency | kOption)), S(keyUp(53)), P(keyDown(53, kEmergency | 0x800000))},
         .actions = {"Esc"},
         .paused = false,
         .status = kListening},
        {.name = "EmergencyWinsOverARuleForItsKeys",
         .rules = {makeRule("Panic", key(53, kEmergency))},
         .steps = {P(keyDown(53, kEmergency))},
         .panics = 1},
        {.name = "TapDisabledReenablesAndForgetsPendingKeyUps",
         .rules = {f1Toggle},
         .steps = {S(keyDown(122)), P(tapDisabled()), P(keyUp(122))},
         .actions = {"F1"},
         .status = QStringLiteral("Tap re-enabled after interruption. If repeated, pause other remappers.")},
        {.name = "TapDisabledForgetsModifierHolds",
         .rules = {rightOption},
         .steps = {P(flagsChanged(61, 0x80040)), P(tapDisabled()), P(flagsChanged(61, 0))}},
        {.name = "RecordingCapturesKeyWithModifiersAndSwallowsItsKeyUp",
         .rules = {f1Toggle},
         .steps = {kRecord, S(keyDown(99, kCommand)), S(keyUp(99)), P(keyDown(99))},
         .records = {key(99, kCommand)},
         .recording = false,
         .status = kListening,
         .lastCaptured = key(99, kCommand)},
        {.name = "RecordingTakesPrecedenceOverRules",
         .rules = {f1Toggle},
         .steps = {kRecord, S(keyDown(122)), S(keyUp(122))},
         .records = {key(122)}},
        {.name = "RecordingIgnoresPause",
         .rules = {f1Toggle},
         .steps = {kPause, kRecord, S(keyDown(120)), S(keyUp(120))},
         .records = {key(120)}},
        {.name = "EscapeCancelsRecordingAndSwallowsItsKeyUp",
         .steps = {kRecord, S(keyDown(53)), S(keyUp(53))},
         .recording = false,
         .status = kListening,
         .lastCaptured = std::optional<Trigger>{}},
        {.name = "EscapeWithModifiersAlsoCancels",
         .steps = {kRecord, S(keyDown(53, kCommand | kOption)), S(keyUp(53))},
         .recording = false},
        {.name = "StrayKeyUpDuringRecordingPasses",
         .steps = {kRecord, P(keyUp(5)), P(flagsChanged(56, 0x20002))},
         .recording = true},
        {.name = "RecordingCapturesRightOptionTap",
         .steps = {kRecord, P(flagsChanged(61, 0x80040)), P(flagsChanged(61, 0))},
         .records = {rightOptionTap()}},
        {.name = "RecordingCapturesRightCommandControlShiftTaps",
         .steps = {kRecord, P(flagsChanged(54, 0x100010)), P(flagsChanged(54, 0)), kRecord,
                   P(flagsChanged(62, 0x42000)), P(flagsChanged(62, 0)), kRecord,
                   P(flagsChanged(60, 0x20004)), P(flagsChanged(60, 0))},
         .records = {modifierTap(54), modifierTap(62), modifierTap(60)}},
        {.name = "RecordingAChordCapturesTheKeyNotTheTap",
         .steps = {kRecord, P(flagsChanged(54, 0x100010)), S(keyDown(8, 0x100010)), S(keyUp(8, 0x100010)),
                   P(flagsChanged(54, 0))},
         .records = {key(8, kCommand)},
         .recording = false},
        {.name = "RecordingCapturesMediaKey",
         .steps = {kRecord, S(mediaDown(0)), S(mediaUp(0))},
         .records = {media(0)}},
        {.name = "KeyHeldSinceBeforeRecordingIsNotCaptured",
         .rules = {f1Volume},
         .steps = {S(keyDown(122)), kRecord, S(autoRepeat(122)), S(keyUp(122))},
         .actions = {"F1"},
         .recording = true},
        {.name = "EmergencyDuringRecordingCancelsAndPauses",
         .steps = {kRecord, P(keyDown(53, kEmergency))},
         .panics = 1,
         .paused = true,
         .recording = false,
         .status = QStringLiteral("Paused by emergency shortcut")},
    };
}

class EventScriptTest : public EngineFixture, public ::testing::WithParamInterface<Script> {};

TEST_P(EventScriptTest, Runs) {
    const Script& script = GetParam();
    startListening();
    engine.setRules(script.rules);
    std::vector<Trigger> records;

    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        switch (step.kind) {
            case Step::feed:
                EXPECT_EQ(tap.feed(step.event), step.expected) << "step " << i;
                break;
            case Step::pause:
                engine.setPaused(true);
                break;
            case Step::resume:
                engine.setPaused(false);
                break;
            case Step::record:
                recordInto(records);
                break;
            case Step::stop:
                engine.stop();
                break;
        }
    }

    EXPECT_EQ(actions, script.actions);
    EXPECT_EQ(records, script.records);
    EXPECT_EQ(panics, script.panics);
    if (script.paused) {
        EXPECT_EQ(engine.paused(), *script.paused);
    }
    if (script.recording) {
        EXPECT_EQ(engine.recording(), *script.recording);
    }
    if (script.status) {
        EXPECT_EQ(engine.status(), *script.status);
    }
    if (script.lastCaptured) {
        EXPECT_EQ(engine.lastCaptured(), *script.lastCaptured);
    }
    if (script.lastCaptured || !script.records.empty()) {
        EXPECT_EQ(engine.lastCaptured(),
                  script.records.empty() ? std::nullopt : std::optional<Trigger>(script.records.back()));
    }
}

INSTANTIATE_TEST_SUITE_P(Routing, EventScriptTest, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

// A tap-disabled event re-enables the tap it came from.
TEST_F(EngineFixture, TapDisabledEventReenablesTheTap) {
    startListening();
    tap.feed(tapDisabled());
    tap.feed(event(KeyboardEvent::tapDisabledByUserInput, 0));
    EXPECT_EQ(tap.enableCount, 2);
    EXPECT_TRUE(engine.running());
}

}  // namespace
}  // namespace corvantis::test
