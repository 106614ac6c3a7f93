// Routing behaviour pinned by event scripts: each row feeds a few events through the running tap and
// states what each one must answer and what the engine must have told its owner afterwards.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace corvantis::test {
namespace {

constexpr std::uint64_t kShift = Modifiers::shift;
constexpr std::uint64_t kControl = Modifiers::control;
constexpr std::uint64_t kOption = Modifiers::option;
constexpr std::uint64_t kCommand = Modifiers::command;
// Caps Lock is dropped before a press is compared with a rule, so Command+F1 still matches with it
// on. A Caps Lock change while a modifier is held is another matter: it breaks that modifier's
// tap, as a further key would.
constexpr std::uint64_t kCapsLock = Modifiers::capsLock;
// Escape with just these modifiers pauses the engine, calls onPanic and still passes. It wins over
// recording and over a rule on the same keys. Option or Fn on top makes it a different press,
// while Caps Lock and device bits are ignored. An auto-repeat counts again, so one press and one
// repeat give two panics.
constexpr std::uint64_t kEmergency = emergencyModifiers;

// One thing done to the engine. The event and the expected verdict are read for feed steps alone;
// for the others they are fillers.
struct Step {
    enum Kind { feed, pause, resume, record, stop };
    Kind kind = feed;
    KeyboardEvent event;
    Verdict expected = Verdict::pass;
};

// A swallowed key-down leaves a debt: the key-up with the same code is swallowed too, even if the
// modifiers have changed. For Command+F3 the press is S, a key-up with flags 0 is S and settles
// the debt, and a second key-up is P.
Step S(KeyboardEvent e) {
    return {Step::feed, e, Verdict::suppress};
}
// A passed event may still have had an effect: the press that begins a modifier tap passes,
// because only what follows tells a tap from a chord.
Step P(KeyboardEvent e) {
    return {Step::feed, e, Verdict::pass};
}
// Passes behind a neutral key, so that the desktop sees no lone modifier tap.
Step N(KeyboardEvent e) {
    // Two cases end like this: a release that completes a matched or recorded tap, and the release
    // of a modifier held around a swallowed key, where the desktop saw the modifier but not the
    // key. The second mask is spent once: after Command+F1 is swallowed, a Shift hold begun later
    // inside the Command hold ends in P, Command ends in N, and the next bare Command press and
    // release both pass.
    return {Step::feed, e, Verdict::passAfterNeutralTap};
}
// The release a tap makes up for a key still held on a keyboard that went away.
KeyboardEvent gone(KeyboardEvent e) {
    // A release with this marker passes even for a key whose press was swallowed, and it clears
    // the pending key-up, so the next F1 press starts afresh. A modifier released this way fires
    // no tap.
    e.userData = deviceGoneMarker;
    return e;
}
// Pausing stops new matches but keeps debts: F1 pressed before the pause has its key-up swallowed
// during it, and the repeats of a held step key are swallowed without running the action.
const Step kPause{Step::pause, {}, Verdict::pass};
// Resuming does not reach back. F1 pressed while paused was passed, so its key-up after the resume
// passes as well, and the next press is the first to be swallowed.
const Step kResume{Step::resume, {}, Verdict::pass};
// Arms a single capture, so a script that records three taps needs this step three times.
// Recording comes before the rules and works while paused. A new key-down is captured and
// swallowed; Escape cancels instead, with or without modifiers, the emergency shortcut aside.
// Stray key-ups and repeats of a key held since before this step capture nothing and leave
// recording on.
const Step kRecord{Step::record, {}, Verdict::pass};

// A row of the table. The actions, records and panics are compared for each script, so leaving
// them out claims that there were none; the optional members are compared only when set.
// Designated initialisers must follow the declaration order here, so moving a member breaks rows
// that use it.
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
    // The outer optional says whether to check, the inner one is the expected value. The Escape
    // row sets an empty inner one, which demands that no trigger is held; a plain {} there would
    // leave the outer one empty and skip the check.
    std::optional<std::optional<Trigger>> lastCaptured{};
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a script appears in
// a message, in place of a dump of the object's bytes.
void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

const QString kListening = QStringLiteral("Listening · all keyboards");

std::vector<Script> scripts() {
    // Runs inputToggle, which is not a step action. Down, repeat, repeat, up are all swallowed and
    // log F1 once. A repeat with no key-down before it is swallowed and logs nothing.
    const Rule f1Toggle = makeRule("F1", key(KeyCode::f1));
    // Volume is a step action and runs again on each auto-repeat: down, repeat, repeat, up logs F1
    // three times. A step rule can even begin on a repeat: with A held first and Command added
    // later, each matching repeat runs it, and the key-up is then swallowed.
    const Rule f1Volume = makeRule("F1", key(KeyCode::f1), Action::volumeUp);
    // A tap is decided on release: the press passes, and the action fires when the key comes up
    // with nothing in between. A letter, a media key or a Caps Lock change within the hold makes
    // it a chord.
    const Rule rightOption = makeRule("RightOption", rightOptionTap());
    // Taps match by key code, so the left Command key, which has its own code, never fires this
    // rule. A release without a press fires nothing either.
    const Rule rightCommand = makeRule("RightCommand", modifierTap(KeyCode::rightCommand));
    // Paired with the right Command rule for nested holds: Shift down, Command down, Command up,
    // Shift up fires neither, as Command began inside another hold and Shift had a key pressed
    // within its own.
    const Rule leftShift = makeRule("LeftShift", modifierTap(KeyCode::shift));
    // Media keys are routed like ordinary ones: down and repeat log VolumeKey twice and the key-up
    // is swallowed, while a key-up with no swallowed press before it passes.
    const Rule volumeKey = makeRule("VolumeKey", media(MediaKey::volumeUp), Action::volumeUp);
    Rule selfShortcut = makeRule("Self", key(KeyCode::f1), Action::shortcut);
    // Equal to its trigger, so the rule is not executable and F1 passes.
    selfShortcut.output = key(KeyCode::f1);
    Rule otherF1 = f1Toggle;
    // The copy shares the id of f1Toggle and would count as the same rule. A new id makes it a
    // second enabled rule for F1, so the two block each other and the key passes.
    otherF1.id = Uuid::random();

    // Some rows show where pending state is dropped. A tap-disabled event forgets owed key-ups and
    // modifier holds: F1 down is S, and after the interruption its key-up is P. Injected events
    // pass unrouted and settle no debt: F1 down is S, an injected key-up is P, and the real key-up
    // is still S.
    return {
        {.name = "MatchedKeyDownAndItsKeyUpAreSwallowedEveryPress",
         .rules = {f1Toggle},
         .steps = {S(keyDown(KeyCode::f1)), S(keyUp(KeyCode::f1)), S(keyDown(KeyCode::f1)),
                   S(keyUp(KeyCode::f1))},
         .actions = {"F1", "F1"}},
        {.name = "ModifiersMatchExactly",
         .rules = {f1Toggle},
         .steps = {P(keyDown(KeyCode::f1, kCommand)), P(keyUp(KeyCode::f1, kCommand))}},
        {.name = "CapsLockAndDeviceBitsDoNotCount",
         .rules = {makeRule("CmdF1", key(KeyCode::f1, kCommand))},
         .steps = {S(keyDown(KeyCode::f1, kCommand | kCapsLock | DeviceBit::leftCommand)),
                   S(keyUp(KeyCode::f1))},
         .actions = {"CmdF1"}},
        {.name = "KeyUpMatchesItsKeyDownWhateverTheModifiersDid",
         .rules = {makeRule("CmdF3", key(KeyCode::f3, kCommand))},
         .steps = {S(keyDown(KeyCode::f3, kCommand)), S(keyUp(KeyCode::f3, 0)),
                   P(keyUp(KeyCode::f3, kCommand))},
         .actions = {"CmdF3"}},
        {.name = "StepActionRunsAgainOnEveryAutoRepeat",
         .rules = {f1Volume},
         .steps = {S(keyDown(KeyCode::f1)), S(autoRepeat(KeyCode::f1)), S(autoRepeat(KeyCode::f1)),
                   S(keyUp(KeyCode::f1))},
         .actions = {"F1", "F1", "F1"}},
        {.name = "OtherActionsSwallowAutoRepeatsSilently",
         .rules = {f1Toggle},
         .steps = {S(keyDown(KeyCode::f1)), S(autoRepeat(KeyCode::f1)), S(autoRepeat(KeyCode::f1)),
                   S(keyUp(KeyCode::f1))},
         .actions = {"F1"}},
        {.name = "AutoRepeatWithoutKeyDownRunsOnlyStepActions",
         .rules = {f1Toggle},
         .steps = {S(autoRepeat(KeyCode::f1)), S(keyUp(KeyCode::f1))}},
        {.name = "KeyUpStaysSwallowedAcrossAPause",
         .rules = {f1Toggle},
         .steps = {S(keyDown(KeyCode::f1)), kPause, S(keyUp(KeyCode::f1)), P(keyDown(KeyCode::f1)),
                   P(keyUp(KeyCode::f1))},
         .actions = {"F1"}},
        {.name = "HeldStepKeyGoesQuietOncePaused",
         .rules = {f1Volume},
         .steps = {S(keyDown(KeyCode::f1)), kPause, S(autoRepeat(KeyCode::f1)), S(autoRepeat(KeyCode::f1)),
                   S(keyUp(KeyCode::f1))},
         .actions = {"F1"}},
        {.name = "ResumedEngineRoutesAgain",
         .rules = {f1Toggle},
         .steps = {kPause, P(keyDown(KeyCode::f1)), kResume, P(keyUp(KeyCode::f1)), S(keyDown(KeyCode::f1))},
         .actions = {"F1"}},
        {.name = "InjectedEventsPassUnrouted",
         .rules = {f1Toggle, volumeKey},
         .steps = {P(injected(keyDown(KeyCode::f1))), P(injected(keyUp(KeyCode::f1))),
                   P(injected(mediaDown(MediaKey::volumeUp)))}},
        {.name = "InjectedKeyUpDoesNotConsumeASwallowedKey",
         .rules = {f1Toggle},
         .steps = {S(keyDown(KeyCode::f1)), P(injected(keyUp(KeyCode::f1))), S(keyUp(KeyCode::f1))},
         .actions = {"F1"}},
        {.name = "DuplicateEnabledRulesBlockEachOther",
         .rules = {f1Toggle, otherF1},
         .steps = {P(keyDown(KeyCode::f1)), P(keyUp(KeyCode::f1))}},
        {.name = "ShortcutSendingItsOwnTriggerPasses",
         .rules = {selfShortcut},
         .steps = {P(keyDown(KeyCode::f1))}},
        {.name = "RightOptionTapFiresOnReleaseBehindANeutralKey",
         .rules = {rightOption},
         .steps = {P(flagsChanged(KeyCode::rightOption, rightOptionDown)),
                   N(flagsChanged(KeyCode::rightOption, 0))},
         .actions = {"RightOption"}},
        {.name = "RightOptionChordFiresNothing",
         .rules = {rightOption},
         .steps = {P(flagsChanged(KeyCode::rightOption, rightOptionDown)),
                   P(keyDown(KeyCode::a, rightOptionDown)), P(keyUp(KeyCode::a, rightOptionDown)),
                   P(flagsChanged(KeyCode::rightOption, 0))}},
        {.name = "MediaKeyInsideAHoldMakesAChord",
         .rules = {rightOption},
         .steps = {P(flagsChanged(KeyCode::rightOption, rightOptionDown)),
                   P(mediaDown(MediaKey::playPause, kOption)), P(flagsChanged(KeyCode::rightOption, 0))}},
        {.name = "ModifierPressedInsideAChordIsNoTap",
         .rules = {rightCommand, leftShift},
         .steps = {P(flagsChanged(KeyCode::shift, leftShiftDown)),
                   P(flagsChanged(KeyCode::rightCommand, leftShiftDown | rightCommandDown)),
                   P(flagsChanged(KeyCode::rightCommand, leftShiftDown)),
                   P(flagsChanged(KeyCode::shift, 0))}},
        {.name = "LeftCommandNeverMatchesRightCommand",
         .rules = {rightCommand},
         .steps = {P(flagsChanged(KeyCode::command, leftCommandDown)), P(flagsChanged(KeyCode::command, 0))}},
        {.name = "ModifierKindWithRightOptionCodeNeverMatches",
         .rules = {makeRule("Mod61", modifierTap(KeyCode::rightOption))},
         .steps = {P(flagsChanged(KeyCode::rightOption, rightOptionDown)),
                   P(flagsChanged(KeyCode::rightOption, 0))}},
        {.name = "CapsLockChangeBreaksATap",
         .rules = {rightOption},
         .steps = {P(flagsChanged(KeyCode::rightOption, rightOptionDown)),
                   P(flagsChanged(KeyCode::capsLock, Modifiers::capsLock | rightOptionDown)),
                   P(flagsChanged(KeyCode::rightOption, Modifiers::capsLock))}},
        {.name = "CapsLockAndFnAreNeverTaps",
         .rules = {makeRule("Caps", modifierTap(KeyCode::capsLock)),
                   makeRule("Fn", modifierTap(KeyCode::function))},
         .steps = {P(flagsChanged(KeyCode::capsLock, kCapsLock)), P(flagsChanged(KeyCode::capsLock, 0)),
                   P(flagsChanged(KeyCode::function, Modifiers::fn)), P(flagsChanged(KeyCode::function, 0))}},
        {.name = "ReleaseWithoutPressIsNoTap",
         .rules = {rightCommand},
         .steps = {P(flagsChanged(KeyCode::rightCommand, 0))}},
        {.name = "PausedEngineIgnoresTaps",
         .rules = {rightOption},
         .steps = {kPause, P(flagsChanged(KeyCode::rightOption, rightOptionDown)),
                   P(flagsChanged(KeyCode::rightOption, 0))}},
        {.name = "MediaKeyRoutedAndItsKeyUpSwallowed",
         .rules = {volumeKey},
         .steps = {S(mediaDown(MediaKey::volumeUp)), S(mediaRepeat(MediaKey::volumeUp)),
                   S(mediaUp(MediaKey::volumeUp))},
         .actions = {"VolumeKey", "VolumeKey"}},
        {.name = "MediaKeyUpAlonePasses", .rules = {volumeKey}, .steps = {P(mediaUp(MediaKey::volumeUp))}},
        {.name = "MediaModifiersMatchExactly",
         .rules = {volumeKey},
         .steps = {P(mediaDown(MediaKey::volumeUp, kCommand))}},
        {.name = "OtherSystemDefinedEventsPass",
         .rules = {volumeKey},
         .steps = {P(systemDefined(7, 0x0A00)), P(systemDefined(8, 0x0C00)), P(systemDefined(8, 0x0100))}},
        {.name = "UnknownEventTypesPass", .rules = {f1Toggle}, .steps = {P(event(5, 122))}},
        {.name = "SwallowedKeyInsideAHoldPutsANeutralKeyBeforeTheRelease",
         .rules = {makeRule("CmdF1", key(KeyCode::f1, kCommand))},
         .steps = {P(flagsChanged(KeyCode::command, leftCommandDown)),
                   S(keyDown(KeyCode::f1, leftCommandDown)), S(keyUp(KeyCode::f1, leftCommandDown)),
                   N(flagsChanged(KeyCode::command, 0))},
         .actions = {"CmdF1"}},
        {.name = "OnlyHoldsAroundTheSwallowedKeyAreMaskedAndOnlyOnce",
         .rules = {makeRule("CmdF1", key(KeyCode::f1, kCommand))},
         .steps = {P(flagsChanged(KeyCode::command, leftCommandDown)),
                   S(keyDown(KeyCode::f1, leftCommandDown)), S(keyUp(KeyCode::f1, leftCommandDown)),
                   P(flagsChanged(KeyCode::shift, leftCommandDown | leftShiftDown)),
                   P(flagsChanged(KeyCode::shift, leftCommandDown)), N(flagsChanged(KeyCode::command, 0)),
                   P(flagsChanged(KeyCode::command, leftCommandDown)), P(flagsChanged(KeyCode::command, 0))},
         .actions = {"CmdF1"}},
        {.name = "KeyHeldBeforeTheModifierIsSwallowedOnceItsRepeatsMatch",
         .rules = {makeRule("CmdA", key(KeyCode::a, kCommand), Action::volumeUp)},
         .steps = {P(keyDown(KeyCode::a)), P(flagsChanged(KeyCode::command, leftCommandDown)),
                   S(autoRepeat(KeyCode::a, leftCommandDown)), S(autoRepeat(KeyCode::a, leftCommandDown)),
                   S(keyUp(KeyCode::a, leftCommandDown)), N(flagsChanged(KeyCode::command, 0))},
         .actions = {"CmdA", "CmdA"}},
        {.name = "PassedKeysInsideAHoldMaskNothing",
         .rules = {rightCommand},
         .steps = {P(flagsChanged(KeyCode::rightCommand, rightCommandDown)),
                   P(keyDown(KeyCode::a, rightCommandDown)), P(keyUp(KeyCode::a, rightCommandDown)),
                   P(flagsChanged(KeyCode::rightCommand, 0))}},
        {.name = "ReleasesOfAGoneKeyboardForgetOwedKeyUps",
         .rules = {f1Toggle, volumeKey},
         .steps = {S(keyDown(KeyCode::f1)), S(mediaDown(MediaKey::volumeUp)), P(gone(keyUp(KeyCode::f1))),
                   P(gone(mediaUp(MediaKey::volumeUp))), S(keyDown(KeyCode::f1)), S(keyUp(KeyCode::f1)),
                   S(mediaDown(MediaKey::volumeUp)), S(mediaUp(MediaKey::volumeUp))},
         .actions = {"F1", "VolumeKey", "F1", "VolumeKey"}},
        {.name = "ModifierOfAGoneKeyboardIsNoTapAndTheNextPressTapsAfresh",
         .rules = {rightCommand},
         .steps = {P(flagsChanged(KeyCode::rightCommand, rightCommandDown)),
                   P(keyDown(KeyCode::a, rightCommandDown)), P(gone(keyUp(KeyCode::a, rightCommandDown))),
                   P(gone(flagsChanged(KeyCode::rightCommand, 0))),
                   P(flagsChanged(KeyCode::rightCommand, rightCommandDown)),
                   N(flagsChanged(KeyCode::rightCommand, 0))},
         .actions = {"RightCommand"}},
        {.name = "EmergencyShortcutPausesAndPasses",
         .rules = {f1Toggle},
         .steps = {P(keyDown(KeyCode::escape, kEmergency)), P(keyUp(KeyCode::escape, kEmergency)),
                   P(keyDown(KeyCode::f1))},
         .panics = 1,
         .paused = true,
         .status = QStringLiteral("Paused by emergency shortcut")},
        {.name = "EmergencyIgnoresCapsLockAndDeviceBitsAndCountsRepeats",
         .steps = {P(keyDown(KeyCode::escape, kEmergency | kCapsLock | DeviceBit::leftCommand)),
                   P(autoRepeat(KeyCode::escape, kEmergency))},
         .panics = 2,
         .paused = true},
        {.name = "EmergencyNeedsOptionAndFnUp",
         .rules = {makeRule("Esc", key(KeyCode::escape, kEmergency | kOption))},
         .steps = {S(keyDown(KeyCode::escape, kEmergency | kOption)), S(keyUp(KeyCode::escape)),
                   P(keyDown(KeyCode::escape, kEmergency | Modifiers::fn))},
         .actions = {"Esc"},
         .paused = false,
         .status = kListening},
        {.name = "EmergencyWinsOverARuleForItsKeys",
         .rules = {makeRule("Panic", key(KeyCode::escape, kEmergency))},
         .steps = {P(keyDown(KeyCode::escape, kEmergency))},
         .panics = 1},
        {.name = "TapDisabledReenablesAndForgetsPendingKeyUps",
         .rules = {f1Toggle},
         .steps = {S(keyDown(KeyCode::f1)), P(tapDisabled()), P(keyUp(KeyCode::f1))},
         .actions = {"F1"},
         .status = QStringLiteral("Tap re-enabled after interruption. If repeated, pause other remappers.")},
        {.name = "TapDisabledForgetsModifierHolds",
         .rules = {rightOption},
         .steps = {P(flagsChanged(KeyCode::rightOption, rightOptionDown)), P(tapDisabled()),
                   P(flagsChanged(KeyCode::rightOption, 0))}},
        {.name = "RecordingCapturesKeyWithModifiersAndSwallowsItsKeyUp",
         .rules = {f1Toggle},
         .steps = {kRecord, S(keyDown(KeyCode::f3, kCommand)), S(keyUp(KeyCode::f3)),
                   P(keyDown(KeyCode::f3))},
         .records = {key(KeyCode::f3, kCommand)},
         .recording = false,
         .status = kListening,
         .lastCaptured = key(KeyCode::f3, kCommand)},
        {.name = "RecordingTakesPrecedenceOverRules",
         .rules = {f1Toggle},
         .steps = {kRecord, S(keyDown(KeyCode::f1)), S(keyUp(KeyCode::f1))},
         .records = {key(KeyCode::f1)}},
        {.name = "RecordingIgnoresPause",
         .rules = {f1Toggle},
         .steps = {kPause, kRecord, S(keyDown(KeyCode::f2)), S(keyUp(KeyCode::f2))},
         .records = {key(KeyCode::f2)}},
        {.name = "EscapeCancelsRecordingAndSwallowsItsKeyUp",
         .steps = {kRecord, S(keyDown(KeyCode::escape)), S(keyUp(KeyCode::escape))},
         .recording = false,
         .status = kListening,
         .lastCaptured = std::optional<Trigger>{}},
        {.name = "EscapeWithModifiersAlsoCancels",
         .steps = {kRecord, S(keyDown(KeyCode::escape, kCommand | kOption)), S(keyUp(KeyCode::escape))},
         .recording = false},
        {.name = "StrayKeyUpDuringRecordingPasses",
         .steps = {kRecord, P(keyUp(KeyCode::g)), P(flagsChanged(KeyCode::shift, leftShiftDown))},
         .recording = true},
        {.name = "RecordingCapturesRightOptionTap",
         .steps = {kRecord, P(flagsChanged(KeyCode::rightOption, rightOptionDown)),
                   N(flagsChanged(KeyCode::rightOption, 0))},
         .records = {rightOptionTap()}},
        {.name = "RecordingCapturesRightCommandControlShiftTaps",
         .steps = {kRecord, P(flagsChanged(KeyCode::rightCommand, rightCommandDown)),
                   N(flagsChanged(KeyCode::rightCommand, 0)), kRecord,
                   P(flagsChanged(KeyCode::rightControl, rightControlDown)),
                   N(flagsChanged(KeyCode::rightControl, 0)), kRecord,
                   P(flagsChanged(KeyCode::rightShift, rightShiftDown)),
                   N(flagsChanged(KeyCode::rightShift, 0))},
         .records = {modifierTap(KeyCode::rightCommand), modifierTap(KeyCode::rightControl),
                     modifierTap(KeyCode::rightShift)}},
        {.name = "RecordingAChordCapturesTheKeyNotTheTap",
         .steps = {kRecord, P(flagsChanged(KeyCode::rightCommand, rightCommandDown)),
                   S(keyDown(KeyCode::c, rightCommandDown)), S(keyUp(KeyCode::c, rightCommandDown)),
                   N(flagsChanged(KeyCode::rightCommand, 0))},
         .records = {key(KeyCode::c, kCommand)},
         .recording = false},
        {.name = "RecordingCapturesMediaKey",
         .steps = {kRecord, S(mediaDown(MediaKey::volumeUp)), S(mediaUp(MediaKey::volumeUp))},
         .records = {media(MediaKey::volumeUp)}},
        {.name = "KeyHeldSinceBeforeRecordingIsNotCaptured",
         .rules = {f1Volume},
         .steps = {S(keyDown(KeyCode::f1)), kRecord, S(autoRepeat(KeyCode::f1)), S(keyUp(KeyCode::f1))},
         .actions = {"F1"},
         .recording = true},
        {.name = "EmergencyDuringRecordingCancelsAndPauses",
         .steps = {kRecord, P(keyDown(KeyCode::escape, kEmergency))},
         .panics = 1,
         .paused = true,
         .recording = false,
         .status = QStringLiteral("Paused by emergency shortcut")},
    };
}

// GoogleTest builds a new fixture for each script, so no swallowed key, hold or pause carries over
// from one row to the next.
class EventScriptTest : public EngineFixture, public ::testing::WithParamInterface<Script> {};

TEST_P(EventScriptTest, Runs) {
    const Script& script = GetParam();
    startListening();
    engine.setRules(script.rules);
    // Shared by all record steps of a script, so it has to stay outside the loop.
    std::vector<Trigger> records;

    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        switch (step.kind) {
            case Step::feed:
                // EXPECT rather than ASSERT lets the later steps run after a mismatch, and the
                // index tells which event of the script went wrong.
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

    // Order and number of runs both count, so an action that fired once too often fails here even
    // if each verdict was right.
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
    // Ties the two ways of reading a capture together. With records, lastCaptured must equal the
    // last one: after right Command, Control and Shift taps it is the Shift tap. With no records
    // but lastCaptured set, as for a cancelled recording, it must be empty. Rows with neither are
    // left unchecked.
    if (script.lastCaptured || !script.records.empty()) {
        EXPECT_EQ(engine.lastCaptured(),
                  script.records.empty() ? std::nullopt : std::optional<Trigger>(script.records.back()));
    }
}

// The script name becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Routing, EventScriptTest, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

// A tap-disabled event re-enables the tap it came from.
TEST_F(EngineFixture, TapDisabledEventReenablesTheTap) {
    startListening();
    tap.feed(tapDisabled());
    tap.feed(event(KeyboardEvent::tapDisabledByUserInput, 0));
    // One for each of the two events, none for the start itself.
    EXPECT_EQ(tap.enableCount, 2);
    EXPECT_TRUE(engine.running());
}

}  // namespace
}  // namespace corvantis::test
