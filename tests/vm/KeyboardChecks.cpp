/*
 * Types on a uinput keyboard and compares what then appears on the virtual keyboard, or on the
 * keyboard's own node, with what six rules should produce. The checks run on a thread other than
 * the main one and reach the session through onMain(). Their order in run() matters:
 * heldKeyAtStart() starts the tap and opens virtual_, which the following checks read, and
 * stopLeavesNoKeyDown() stops the tap and closes that stream again. Each check must leave no key
 * held and no event unread, because the streams are shared.
 */
#include "KeyboardChecks.h"

#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

#include "DeviceChecks.h"
#include "GuestPlatform.h"
#include "GuestSession.h"
#include "KeyVocabulary.h"
#include "LayoutChecks.h"
#include "MainThread.h"
#include "Modifiers.h"
#include "OutputWaits.h"
#include "ServiceChecks.h"
#include "TapChild.h"
#include "input/VirtualKeyboardIdentity.h"

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

// Longer than the action runner's guard against a rule firing twice in a row.
constexpr auto pastRepeatGuard = 300ms;
// The tap in this process and the one in the child process both present their virtual keyboard
// under this name.
const std::string virtualName(virtualKeyboardIdentity.name);

// `output` matters to the shortcut rule alone; the other rules here leave it empty.
Rule makeRule(const char* name, Trigger trigger, Action action, std::optional<Trigger> output = {}) {
    Rule rule;
    rule.name = name;
    rule.enabled = true;
    rule.trigger = trigger;
    rule.action = action;
    rule.output = output;
    return rule;
}

// Counts the events in an expected text, so that a check waits for exactly as many as it names:
// "+A -A" has one space and gives 2. Empty text has to be handled apart, or it would give 1.
std::size_t countOf(const std::string& text) {
    return text.empty() ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ') + 1);
}

std::string joined(const std::string& expected, const std::vector<KeyRecord>& got) {
    return "expected \"" + expected + "\", got \"" + describe(got) + "\"";
}

bool contains(const std::vector<KeyRecord>& records, unsigned code) {
    return std::any_of(records.begin(), records.end(), [&](const KeyRecord& r) { return r.code == code; });
}

// Rounds to the nearest rank: of 200 samples the median is index 100 and the 99th percentile index
// 197 (0.99 × 199 = 197.01). The list must not be empty, since size() - 1 would wrap around. It is
// taken by value, so the sort leaves the caller's order alone.
std::int64_t percentile(std::vector<std::int64_t> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[index];
}

std::string micros(std::int64_t nanoseconds) {
    return std::to_string(nanoseconds / 1000) + " µs";
}

}  // namespace

KeyboardChecks::KeyboardChecks(GuestSession& session, CheckList& checks, std::string self,
                               ServiceGuest& service)
    : session_(session), checks_(checks), service_(service), self_(std::move(self)) {
    rules_.copy = makeRule("F1 copies", Trigger(Trigger::Kind::key, KeyCode::f1, 0), Action::copy);
    // Fires on a lone tap of right Alt, which the tap can recognise only at the release;
    // rightAltTap() checks for that moment.
    rules_.tap = makeRule("Right Alt tap", Trigger(Trigger::Kind::rightOption, KeyCode::rightOption, 0),
                          Action::shortcut,
                          Trigger(Trigger::Kind::key, KeyCode::k, Modifiers::control | Modifiers::option));
    rules_.shifted = makeRule("Shift F2 pastes", Trigger(Trigger::Kind::key, KeyCode::f2, Modifiers::shift),
                              Action::paste);
    rules_.media =
        makeRule("Next plays", Trigger(Trigger::Kind::media, MediaKey::next, 0), Action::playPause);
    // A volume step posts no key, so the checks follow it by its match count and expect the output
    // to stay empty.
    rules_.step = makeRule("F5 louder", Trigger(Trigger::Kind::key, KeyCode::f5, 0), Action::volumeUp);
    rules_.super = makeRule("Super F6 softer", Trigger(Trigger::Kind::key, KeyCode::f6, Modifiers::command),
                            Action::volumeDown);
}

KeyboardChecks::~KeyboardChecks() = default;

void KeyboardChecks::run() {
    keyboard_ = PhysicalKeyboard::create("VM Test Keyboard");
    if (!checks_.check(keyboard_ != nullptr, "a uinput keyboard can be made", "libevdev_uinput failed"))
        return;
    // Opened before the tap grabs the keyboard. During the grab this stream gets nothing, so what
    // it does see tells who holds the device.
    direct_ = KeyStream::open(keyboard_->node());
    if (!checks_.check(direct_ != nullptr, "its event node can be read", keyboard_->node()))
        return;
    onMain([&] {
        session_.setRules({rules_.copy, rules_.tap, rules_.shifted, rules_.media, rules_.step, rules_.super});
    });

    heldKeyAtStart();
    // Without the virtual keyboard's stream none of the later checks could run; they use virtual_
    // without testing it.
    if (!virtual_)
        return;
    matchedKeysSwallowed();
    unmatchedKeysPassInOrder();
    rightAltTap();
    autoRepeat();
    loneModifierTaps();
    repeatIntoARule();
    mediaKeys();
    exactModifiers();
    recording();
    LayoutChecks(session_, checks_, *keyboard_, *virtual_,
                 {rules_.copy, rules_.tap, rules_.shifted, rules_.media, rules_.step})
        .run();
    emergencyPause();
    hotPlug();
    unplugMidHold();
    DeviceChecks(checks_, *virtual_, [this] { return matches(rules_.media); }).run();
    ServiceChecks({session_, checks_, service_, *keyboard_, *direct_, *virtual_, self_}).run();
    stalledMainThread();
    // The switch to the hung server is never undone, so this comes after the checks that expect
    // volume steps to be answered at once.
    hungSoundServer();
    latency();
    stopLeavesNoKeyDown();
    // Possible only after the stop: while the tap holds its grab, the keyboard's own node delivers
    // nothing to direct_.
    directLatency();
    // Comes last because the child needs to grab the keyboard itself, and only one reader can hold
    // a grab.
    killLeavesNoKeyDown();
}

// Starts the engine, waits up to 5 s for the listening status and opens the virtual keyboard. A
// wrong status fails its own check, but the result depends only on whether virtual_ could be
// opened.
bool KeyboardChecks::startTap() {
    onMain([&] { session_.engine().start(); });
    // The service answers a moment after the program connects.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Both values are fetched in one visit to the main thread, so they belong to the same moment.
    auto state = onMain([&] { return std::pair(session_.engine().running(), session_.engine().status()); });
    while (state.second != QStringLiteral("Listening · all keyboards") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        state = onMain([&] { return std::pair(session_.engine().running(), session_.engine().status()); });
    }
    const auto [running, status] = state;
    checks_.check(running && status == QStringLiteral("Listening · all keyboards"), "the tap starts",
                  "status: " + status.toStdString());
    virtual_ = running ? KeyStream::openByName(virtualName, 5s) : nullptr;
    return checks_.check(virtual_ != nullptr, "the virtual keyboard appears", "no node named " + virtualName);
}

// A goes down before the tap exists. If the tap grabbed the keyboard at once, other readers would
// see the press but never the release, and A would be stuck for them.
void KeyboardChecks::heldKeyAtStart() {
    keyboard_->press(KEY_A);
    const bool started = startTap();
    // Leaves the tap time to grab too early, if it is going to, while A is still down.
    std::this_thread::sleep_for(200ms);
    // Released even when the start failed, so that no key stays held.
    keyboard_->release(KEY_A);
    if (!started)
        return;
    const auto seen = direct_->collect(2, outputTimeout, quietSpell);
    // The grab follows the release at no fixed moment, so it is recognised by a key coming
    // through.
    const bool tapped = waitUntilTapped(*keyboard_, *virtual_, 5s);
    // The Z taps typed before the grab landed on the keyboard's own node and would confuse later
    // reads.
    direct_->drain(0ms);
    const bool grabbed = keyboard_->grabbedByOther();
    const auto stuck = virtual_->kernelDown().value_or(std::set<unsigned>{});
    checks_.check(
        describe(seen) == "+A -A" && tapped && grabbed && stuck.empty() && virtual_->down().empty(),
        "a key held while the tap starts is released where it was pressed, then the device is grabbed",
        "keyboard node saw \"" + describe(seen) + "\", tapped " + std::to_string(tapped) + ", grabbed " +
            std::to_string(grabbed) + ", down on the virtual keyboard " + describeKeys(stuck));
}

// Taps Z, which no rule here matches, until it appears on `output`. A tap made before the grab is
// simply lost to `output`, so each round waits at most 300 ms and types again. The final drain
// takes away the rest of the last tap, so the caller starts with an empty stream.
bool KeyboardChecks::waitUntilTapped(PhysicalKeyboard& keyboard, KeyStream& output,
                                     std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        keyboard.tap(KEY_Z);
        if (contains(output.collect(2, 300ms, 0ms), KEY_Z)) {
            output.drain(quietSpell);
            return true;
        }
    }
    return false;
}

// The counts belong to the main thread, so the read is made there. This waits while the main
// thread is busy and must not be called during a stall.
int KeyboardChecks::matches(const Rule& rule) const {
    return onMain([&] { return session_.matches(rule.id); });
}

// The quiet spell after the last expected event is what catches extra ones. With a count of 0 it
// only listens for that spell.
std::vector<KeyRecord> KeyboardChecks::output(std::size_t count) {
    return virtual_->collect(count, outputTimeout, quietSpell);
}

bool KeyboardChecks::expectOutput(std::string_view name, std::size_t count, const std::string& expected) {
    const auto got = output(count);
    return checks_.check(describe(got) == expected, name, joined(expected, got));
}

// Checks that `key` went down once and up once, with exactly `modifiers` held both times. For
// "+LEFTCTRL +C -C -LEFTCTRL" the keys down after +C are Ctrl and C, and after -C just Ctrl;
// without C both give {Ctrl}. Other events and the order of the modifiers do not matter here.
// Reasons for a failure are appended to `detail`, so several calls can share one text.
bool KeyboardChecks::postedExactly(const std::vector<KeyRecord>& records, unsigned key,
                                   const std::set<unsigned>& modifiers, std::string& detail) const {
    int downs = 0;
    int ups = 0;
    bool exact = true;
    for (const KeyRecord& record : records) {
        if (record.code != key)
            continue;
        (record.value ? downs : ups) += 1;
        // The key is in this set after its press and not after its release; erasing it makes the
        // two comparable.
        std::set<unsigned> others = record.downAfter;
        others.erase(key);
        if (others != modifiers) {
            exact = false;
            detail +=
                keyName(key) + (record.value ? " down" : " up") + " with " + describeKeys(others) + "; ";
        }
    }
    if (downs != 1 || ups != 1)
        detail += keyName(key) + " pressed " + std::to_string(downs) + " and released " +
                  std::to_string(ups) + " times; ";
    return exact && downs == 1 && ups == 1;
}

void KeyboardChecks::matchedKeysSwallowed() {
    const int before = matches(rules_.copy);
    bool swallowed = true;
    std::string detail;
    // The second round shows that swallowing the first press and release left nothing behind that
    // would spoil the next.
    for (int press = 0; press < 2; ++press) {
        std::this_thread::sleep_for(pastRepeatGuard);
        keyboard_->tap(KEY_F1);
        // Four events: Ctrl down, C down, C up, Ctrl up.
        const auto got = output(4);
        if (contains(got, KEY_F1) || !postedExactly(got, KEY_C, {KEY_LEFTCTRL}, detail) ||
            !virtual_->down().empty()) {
            swallowed = false;
            detail += "press " + std::to_string(press + 1) + ": \"" + describe(got) + "\"; ";
        }
    }
    checks_.check(swallowed && matches(rules_.copy) == before + 2,
                  "F1 and its key-up are swallowed and Ctrl+C is posted, twice",
                  detail + "matches " + std::to_string(matches(rules_.copy) - before));
}

void KeyboardChecks::unmatchedKeysPassInOrder() {
    const int before = matches(rules_.copy);
    keyboard_->tap(KEY_A);
    keyboard_->chord({KEY_LEFTSHIFT}, KEY_B);
    // The rule names F1 with no modifiers, so Ctrl+F1 must neither match nor lose its F1.
    keyboard_->chord({KEY_LEFTCTRL}, KEY_F1);
    keyboard_->chord({KEY_LEFTMETA, KEY_LEFTALT}, KEY_Z);
    keyboard_->tap(KEY_VOLUMEUP);
    const std::string expected =
        "+A -A +LEFTSHIFT +B -B -LEFTSHIFT +LEFTCTRL +F1 -F1 -LEFTCTRL "
        "+LEFTMETA +LEFTALT +Z -Z -LEFTALT -LEFTMETA +VOLUMEUP -VOLUMEUP";
    const auto got = output(countOf(expected));
    checks_.check(describe(got) == expected && matches(rules_.copy) == before,
                  "unmatched keys, chords (Ctrl+F1 included) and media keys pass in order",
                  joined(expected, got));
}

void KeyboardChecks::rightAltTap() {
    const int before = matches(rules_.tap);
    keyboard_->press(KEY_RIGHTALT);
    // The press has to pass at once, because nobody can tell yet whether a chord will follow.
    const auto pressed = output(1);
    keyboard_->release(KEY_RIGHTALT);
    // Reading up to K's release and then for a quiet spell also takes in the modifiers let go
    // after it, without fixing how many events the shortcut needs.
    auto released = virtual_->collectUntil(KEY_K, 0, outputTimeout);
    const auto rest = virtual_->collect(0, 0ms, quietSpell);
    released.insert(released.end(), rest.begin(), rest.end());
    std::string detail;
    const bool posted = postedExactly(released, KEY_K, {KEY_LEFTCTRL, KEY_LEFTALT}, detail);
    // Right Alt must be up before the shortcut starts, so the first three events are compared
    // apart. The minimum keeps the range valid when fewer arrived.
    const std::vector<KeyRecord> releaseFirst(
        released.begin(), released.begin() + std::min<std::ptrdiff_t>(3, std::ssize(released)));
    const bool onRelease =
        describe(pressed) == "+RIGHTALT" && describe(releaseFirst) == "+F24 -F24 -RIGHTALT";
    checks_.check(
        posted && onRelease && virtual_->down().empty() && matches(rules_.tap) == before + 1,
        "a right-Alt tap passes, behind a neutral key, and fires its recorded shortcut (Ctrl+Alt+K) on "
        "release",
        detail + "press: \"" + describe(pressed) + "\", release: \"" + describe(released) + "\"");

    std::this_thread::sleep_for(pastRepeatGuard);
    // The A inside the press makes this a chord, so no neutral key is expected before right Alt's
    // release.
    keyboard_->chord({KEY_RIGHTALT}, KEY_A);
    const std::string expected = "+RIGHTALT +A -A -RIGHTALT";
    const auto chord = output(countOf(expected));
    checks_.check(describe(chord) == expected && matches(rules_.tap) == before + 1,
                  "a right-Alt chord passes and fires nothing", joined(expected, chord));
}

void KeyboardChecks::autoRepeat() {
    const int steps = matches(rules_.step);
    keyboard_->press(KEY_F5);
    for (int repeat = 0; repeat < 5; ++repeat) {
        std::this_thread::sleep_for(40ms);
        keyboard_->repeat(KEY_F5);
    }
    keyboard_->release(KEY_F5);
    // No key is expected, so this is just the quiet spell.
    const auto stepOut = output(0);
    const int stepped = matches(rules_.step) - steps;
    // Six is the press plus five repeats. They come 40 ms apart, well within the runner's guard,
    // but the count is taken when the engine hands the rule over, before the runner sees it.
    checks_.check(stepOut.empty() && stepped == 6,
                  "holding F5 runs its step action at every auto-repeat, silently",
                  "ran " + std::to_string(stepped) + " times of 6, output \"" + describe(stepOut) + "\"");

    std::this_thread::sleep_for(pastRepeatGuard);
    const int copies = matches(rules_.copy);
    keyboard_->press(KEY_F1);
    for (int repeat = 0; repeat < 3; ++repeat) {
        std::this_thread::sleep_for(40ms);
        keyboard_->repeat(KEY_F1);
    }
    keyboard_->release(KEY_F1);
    const auto copyOut = output(4);
    std::string detail;
    // Unlike a volume step, a copy must not run again on a repeat, so three repeats still give one
    // Ctrl+C and one match.
    const bool once = postedExactly(copyOut, KEY_C, {KEY_LEFTCTRL}, detail) && !contains(copyOut, KEY_F1);
    checks_.check(once && matches(rules_.copy) == copies + 1, "holding F1 copies once",
                  detail + "output \"" + describe(copyOut) + "\"");
}

// A desktop that sees a modifier go down and up with nothing in between takes it for a lone tap
// (GNOME's overview, KDE's launcher): whatever was swallowed inside the press, a neutral key is.
void KeyboardChecks::loneModifierTaps() {
    std::this_thread::sleep_for(pastRepeatGuard);
    const int before = matches(rules_.super);
    keyboard_->chord({KEY_LEFTMETA}, KEY_F6);
    // F6 is missing both ways: its press matched and its release is swallowed with it. The F24
    // pair stands where the desktop would otherwise see nothing between Super's press and release.
    const std::string expected = "+LEFTMETA +F24 -F24 -LEFTMETA";
    const auto got = output(countOf(expected));
    checks_.check(describe(got) == expected && matches(rules_.super) == before + 1,
                  "Super+F6 is swallowed and Super's release comes behind a neutral key, never alone",
                  joined(expected, got) + ", matches " + std::to_string(matches(rules_.super) - before));
}

// F6 went down on its own and passed; with Super added its repeats match Super+F6. The desktop must
// see F6 let go at once, not keep repeating it while the rule runs.
void KeyboardChecks::repeatIntoARule() {
    std::this_thread::sleep_for(pastRepeatGuard);
    const int before = matches(rules_.super);
    // Alone, F6 has no rule and passes, so the desktop now holds it down.
    keyboard_->press(KEY_F6);
    keyboard_->press(KEY_LEFTMETA);
    for (int repeat = 0; repeat < 3; ++repeat) {
        std::this_thread::sleep_for(40ms);
        keyboard_->repeat(KEY_F6);
    }
    // The third event is F6's release, made by the tap while the key is still physically down.
    const auto whileHeld = output(3);
    // Asks the kernel rather than the stream, to show that only Super is held on the virtual
    // keyboard.
    const auto downWhileHeld = virtual_->kernelDown().value_or(std::set<unsigned>{});
    keyboard_->release(KEY_F6);
    keyboard_->release(KEY_LEFTMETA);
    // The real release of F6 must add nothing, since the desktop already had one. Only the neutral
    // key and Super's release remain.
    const auto afterwards = output(3);
    const std::string expected = "+F6 +LEFTMETA -F6";
    // Three matches are the three repeats; the first press came before Super and matched nothing.
    checks_.check(describe(whileHeld) == expected && downWhileHeld == std::set<unsigned>{KEY_LEFTMETA} &&
                      describe(afterwards) == "+F24 -F24 -LEFTMETA" && matches(rules_.super) == before + 3,
                  "a key that passed is let go on the desktop once its repeats are swallowed",
                  joined(expected, whileHeld) + ", down meanwhile " + describeKeys(downWhileHeld) +
                      ", then \"" + describe(afterwards) + "\", matches " +
                      std::to_string(matches(rules_.super) - before));
}

void KeyboardChecks::mediaKeys() {
    std::this_thread::sleep_for(pastRepeatGuard);
    const int before = matches(rules_.media);
    keyboard_->tap(KEY_NEXTSONG);
    expectOutput("Next Track is swallowed and Play/Pause is posted", 2, "+PLAYPAUSE -PLAYPAUSE");
    checks_.check(matches(rules_.media) == before + 1, "the media rule matched once",
                  std::to_string(matches(rules_.media) - before));
}

void KeyboardChecks::exactModifiers() {
    std::this_thread::sleep_for(pastRepeatGuard);
    keyboard_->press(KEY_LEFTSHIFT);
    const auto held = output(1);
    keyboard_->tap(KEY_F2);
    // Reads on past V's release, because Shift is given back only after the shortcut is done.
    auto posted = virtual_->collectUntil(KEY_V, 0, outputTimeout);
    const auto rest = virtual_->collect(0, 0ms, quietSpell);
    posted.insert(posted.end(), rest.begin(), rest.end());
    // Taken before the physical Shift is released, so a Shift here is the one the tap put back.
    const std::set<unsigned> restored = virtual_->down();
    keyboard_->release(KEY_LEFTSHIFT);
    const auto released = output(3);
    std::string detail;
    // Asking for Ctrl alone is the point: with the held Shift still down, the desktop would get
    // Ctrl+Shift+V.
    const bool exact = postedExactly(posted, KEY_V, {KEY_LEFTCTRL}, detail);
    checks_.check(
        describe(held) == "+LEFTSHIFT" && exact && !contains(posted, KEY_F2) &&
            restored == std::set<unsigned>{KEY_LEFTSHIFT} && describe(released) == "+F24 -F24 -LEFTSHIFT",
        "Shift+F2 posts Ctrl+V without the held Shift, then gives Shift back",
        detail + "held \"" + describe(held) + "\", posted \"" + describe(posted) + "\", then down " +
            describeKeys(restored) + ", released \"" + describe(released) + "\"");
}

void KeyboardChecks::recording() {
    onMain([&] { session_.recordNext(); });
    // Leaves time for the recording to take effect in the tap; a chord typed too early would pass
    // as ordinary keys.
    std::this_thread::sleep_for(settleTime);
    keyboard_->chord({KEY_LEFTMETA}, KEY_F3);
    const auto got = output(4);
    const auto [recorded, still] =
        onMain([&] { return std::pair(session_.recorded(), session_.engine().recording()); });
    const Trigger expected(Trigger::Kind::key, KeyCode::f3, Modifiers::command);
    // An empty recording compares unequal to the expected trigger, so "nothing captured" fails
    // too. Recording must also have ended by itself after one trigger.
    checks_.check(describe(got) == "+LEFTMETA +F24 -F24 -LEFTMETA" && recorded == expected && !still,
                  "recording through the tap captures Super+F3, swallows F3 and hides the lone Super tap",
                  "output \"" + describe(got) + "\", captured " + (recorded ? recorded->label() : "nothing"));
}

void KeyboardChecks::emergencyPause() {
    std::this_thread::sleep_for(pastRepeatGuard);
    keyboard_->chord({KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTMETA}, KEY_ESC);
    // The combination acts and still passes in full, eight events, so no modifier is left hanging
    // on the desktop.
    const std::string combination = "+LEFTCTRL +LEFTSHIFT +LEFTMETA +ESC -ESC -LEFTMETA -LEFTSHIFT -LEFTCTRL";
    const auto got = output(countOf(combination));
    const auto [paused, status] =
        onMain([&] { return std::pair(session_.engine().paused(), session_.engine().status()); });
    checks_.check(
        describe(got) == combination && paused && status == QStringLiteral("Paused by emergency shortcut"),
        "Ctrl+Shift+Super+Esc passes and pauses the engine",
        joined(combination, got) + ", paused " + std::to_string(paused) + ", status " + status.toStdString());

    keyboard_->tap(KEY_F1);
    expectOutput("while paused, F1 passes", 2, "+F1 -F1");
    // The pause lasts until it is lifted, and the checks after this one need their rules back.
    onMain([&] { session_.engine().setPaused(false); });
    keyboard_->tap(KEY_F1);
    std::string detail;
    const auto resumed = output(4);
    checks_.check(postedExactly(resumed, KEY_C, {KEY_LEFTCTRL}, detail) && !contains(resumed, KEY_F1),
                  "after resuming, F1 copies again", detail + describe(resumed));
}

void KeyboardChecks::hotPlug() {
    auto second = PhysicalKeyboard::create("VM Test Keyboard 2");
    if (!checks_.check(second != nullptr, "a second keyboard can be plugged in", "libevdev_uinput failed"))
        return;
    // Allows 10 s, since the new device first has to be noticed and then grabbed.
    const bool tapped = waitUntilTapped(*second, *virtual_, 10s);
    const bool grabbed = second->grabbedByOther();
    std::this_thread::sleep_for(pastRepeatGuard);
    second->tap(KEY_F1);
    const auto got = output(4);
    std::string detail;
    const bool routed = postedExactly(got, KEY_C, {KEY_LEFTCTRL}, detail) && !contains(got, KEY_F1);
    checks_.check(tapped && grabbed && routed, "a keyboard plugged in later is grabbed and routed",
                  "tapped " + std::to_string(tapped) + ", grabbed " + std::to_string(grabbed) + ", " +
                      detail + describe(got));
    // Destroys the device. The pause after it lets the tap deal with the loss before the first
    // keyboard is used again.
    second.reset();
    std::this_thread::sleep_for(200ms);
    keyboard_->tap(KEY_A);
    expectOutput("unplugging it leaves the tap working", 2, "+A -A");
}

// A keyboard unplugged while it holds a swallowed key and a modifier that became a chord: the next
// press of that key, and the next tap of that modifier, on another keyboard work as ever.
void KeyboardChecks::unplugMidHold() {
    auto third = PhysicalKeyboard::create("VM Test Keyboard 3");
    if (!checks_.check(third != nullptr, "a third keyboard can be plugged in", "libevdev_uinput failed"))
        return;
    const bool tapped = waitUntilTapped(*third, *virtual_, 10s);
    const int copies = matches(rules_.copy);
    const int taps = matches(rules_.tap);
    std::this_thread::sleep_for(pastRepeatGuard);
    // F1 stays down from here on. Its press was swallowed, so the tap still owes it a swallowed
    // release when the keyboard goes.
    third->press(KEY_F1);
    const auto copied = output(4);
    third->press(KEY_RIGHTALT);
    // Turns right Alt's press into a chord, which must not fire the tap rule when right Alt is
    // released by the unplugging.
    third->press(KEY_A);
    const auto held = output(2);
    // Three keys are down at this moment: F1, right Alt and A.
    third.reset();
    const auto unplugged = virtual_->collectUntil(KEY_RIGHTALT, 0, outputTimeout);

    std::this_thread::sleep_for(pastRepeatGuard);
    // If the tap still believed F1 to be held by the lost keyboard, this press could be mistaken
    // for part of the old one.
    keyboard_->tap(KEY_F1);
    const auto copiedAgain = output(4);
    std::this_thread::sleep_for(pastRepeatGuard);
    // Likewise a leftover chord mark on right Alt would keep this lone tap from firing.
    keyboard_->tap(KEY_RIGHTALT);
    auto tap = virtual_->collectUntil(KEY_K, 0, outputTimeout);
    const auto rest = virtual_->collect(0, 0ms, quietSpell);
    tap.insert(tap.end(), rest.begin(), rest.end());

    std::string detail;
    const bool copiedTwice = postedExactly(copied, KEY_C, {KEY_LEFTCTRL}, detail) &&
                             postedExactly(copiedAgain, KEY_C, {KEY_LEFTCTRL}, detail) &&
                             !contains(copiedAgain, KEY_F1) && matches(rules_.copy) == copies + 2;
    const bool tapFired =
        postedExactly(tap, KEY_K, {KEY_LEFTCTRL, KEY_LEFTALT}, detail) && matches(rules_.tap) == taps + 1;
    // The kernel itself releases a vanishing device's keys, so the tap reads F1's release (owed, so
    // swallowed inside right Alt's press, hence the neutral key); when those releases never come, the
    // tap makes them up and tells the router the keys went with their keyboard.
    const bool releasedOnce =
        describe(unplugged) == "-A +F24 -F24 -RIGHTALT" || describe(unplugged) == "-A -RIGHTALT";
    checks_.check(tapped && describe(held) == "+RIGHTALT +A" && releasedOnce && copiedTwice && tapFired &&
                      virtual_->down().empty(),
                  "unplugging a keyboard mid-hold loses neither the next F1 nor the next right-Alt tap",
                  detail + "tapped " + std::to_string(tapped) + ", held \"" + describe(held) +
                      "\", unplugged \"" + describe(unplugged) + "\", then \"" + describe(copiedAgain) +
                      "\" and \"" + describe(tap) + "\"");
}

// Types `taps` letters as one key event every 8 ms, reading the virtual keyboard while it types (a
// reader's kernel buffer holds only 64 events).
KeyboardChecks::Burst KeyboardChecks::typeFast(int taps) {
    // None of these letters has a rule, so each is expected to come out just as typed.
    static constexpr std::array<unsigned, 8> letters{KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I};
    Burst burst;
    std::vector<std::int64_t> typed;
    const auto start = std::chrono::steady_clock::now();
    // Even steps press and odd steps release: +Q, -Q, +W, -W and so on. 25 taps make 50 events,
    // the last due 392 ms after the start.
    for (int i = 0; i < 2 * taps; ++i) {
        const unsigned code = letters[static_cast<std::size_t>(i / 2) % letters.size()];
        const int value = i % 2 == 0 ? 1 : 0;
        // Counted from the start and not from the previous key, so small delays do not add up. A
        // late step is written at once.
        const auto slot = start + i * 8ms;
        const auto wait = std::chrono::duration_cast<milliseconds>(slot - std::chrono::steady_clock::now());
        if (wait > 0ms) {
            // A count that is never reached turns collect() into a timed wait that keeps emptying
            // the reader's buffer.
            auto got = virtual_->collect(SIZE_MAX, wait, 0ms);
            burst.got.insert(burst.got.end(), got.begin(), got.end());
        }
        typed.push_back(keyboard_->write(code, value));
        burst.expected += (i == 0 ? "" : " ") + std::string(value ? "+" : "-") + keyName(code);
    }
    if (burst.got.size() < typed.size()) {
        auto rest = virtual_->collect(typed.size() - burst.got.size(), outputTimeout, 0ms);
        burst.got.insert(burst.got.end(), rest.begin(), rest.end());
    }
    // Times can be paired by index only when both sequences are the same. Otherwise `worst` and
    // `lastOut` keep their initial values, so callers must test lastOut before trusting the delay.
    if (describe(burst.got) == burst.expected) {
        for (std::size_t i = 0; i < typed.size(); ++i)
            burst.worst = std::max(burst.worst, burst.got[i].kernelTime - typed[i]);
        burst.lastOut = burst.got.back().kernelTime;
    }
    return burst;
}

// While the main thread is kept busy (by `stall`), routing must not notice: F1 is swallowed at once
// (its copy may wait for the main thread), letters typed every 8 ms all pass without the stall's
// delay, and the emergency shortcut pauses at once.
void KeyboardChecks::routingDuringStall(const std::string& cause, const std::function<void()>& stall) {
    std::this_thread::sleep_for(pastRepeatGuard);
    std::atomic<std::int64_t> mainBack{0};
    stall();
    // Queued behind the stall, so it runs as soon as the main thread is free again and records
    // when that was. Zero means not yet.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&mainBack] { mainBack = monotonicNow(); }, Qt::QueuedConnection);

    // The service types the shortcut right after the key, whatever the program's main thread does.
    keyboard_->tap(KEY_F1);
    // The quiet time is 0 here and below, to fit the whole probe inside the stall.
    const auto copied = virtual_->collect(4, outputTimeout, 0ms);
    const Burst burst = typeFast(25);
    // No quiet spell here: the probe must end while the main thread is still busy.
    keyboard_->chord({KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTMETA}, KEY_ESC);
    const auto chord = virtual_->collect(8, outputTimeout, 0ms);
    // F1 passing unchanged proves the pause took effect without waiting for the main thread.
    keyboard_->tap(KEY_F1);
    const auto afterPanic = virtual_->collect(2, outputTimeout, 0ms);
    // Until now nothing has gone through onMain(), which would have waited for the stall to end
    // and hidden the very delay being looked for.
    const std::int64_t probeEnd = monotonicNow();

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (mainBack == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // Nothing is left for the main thread to post once it is back.
    const auto late = virtual_->collect(1, 300ms, 0ms);
    const auto [paused, status] =
        onMain([&] { return std::pair(session_.engine().paused(), session_.engine().status()); });
    onMain([&] { session_.engine().setPaused(false); });

    // If the main thread came back too early, the results prove nothing about a stall, so each
    // check below fails as well. A thread that never came back leaves mainBack at 0 and fails the
    // same way.
    const bool busyThroughout = mainBack > probeEnd;
    const std::string busy = busyThroughout ? "" : " (the main thread was back before the probe ended)";
    // The limit is 300 ms in nanoseconds. Routing that depended on a main thread stalled for 2 s
    // could hold keys back far longer.
    checks_.check(burst.lastOut != 0 && burst.worst < 300'000'000 && busyThroughout,
                  "with " + cause + ", 25 letters typed every 8 ms all pass at once",
                  joined(burst.expected, burst.got) + ", worst delay " + micros(burst.worst) + busy);
    std::string detail;
    // `late` must be empty: a copy that had waited for the main thread would turn up there.
    checks_.check(!contains(burst.got, KEY_F1) && postedExactly(copied, KEY_C, {KEY_LEFTCTRL}, detail) &&
                      !contains(copied, KEY_F1) && late.empty() && busyThroughout,
                  "with " + cause + ", F1 is swallowed and copies at once, while the main thread is busy",
                  detail + "at once \"" + describe(copied) + "\", later \"" + describe(late) + "\"" + busy);
    const std::string combination = "+LEFTCTRL +LEFTSHIFT +LEFTMETA +ESC -ESC -LEFTMETA -LEFTSHIFT -LEFTCTRL";
    checks_.check(describe(chord) == combination && describe(afterPanic) == "+F1 -F1" && paused &&
                      status == QStringLiteral("Paused by emergency shortcut") && busyThroughout,
                  "with " + cause + ", the emergency shortcut pauses at once: F1 then passes",
                  joined(combination, chord) + ", then \"" + describe(afterPanic) + "\", paused " +
                      std::to_string(paused) + ", status " + status.toStdString() + busy);
    checks_.note("STALL (" + cause + "): worst added delay " + micros(burst.worst) + " over " +
                 std::to_string(burst.got.size()) + " key events; main thread back " +
                 micros(mainBack - probeEnd) + " after the probe");
}

void KeyboardChecks::stalledMainThread() {
    // Set on the main thread and read on this one, hence atomic.
    std::atomic<bool> stalled{false};
    routingDuringStall("the main thread stalled for 2 s", [&stalled] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&stalled] {
                stalled = true;
                std::this_thread::sleep_for(2s);
            },
            Qt::QueuedConnection);
        // Returns only once the main thread is inside its sleep. Otherwise the probe could start,
        // and even finish, before the stall.
        while (!stalled)
            std::this_thread::sleep_for(2ms);
    });
}

// A volume step waits on the sound server off the main thread; one that never answers holds only
// that step, so meanwhile rules still run their actions and typing passes.
void KeyboardChecks::hungSoundServer() {
    if (!checks_.check(onMain([] { return useHungSoundServer(); }), "a silent sound server can be set up",
                       "cannot listen on /run/vmtest/hung-sound-server"))
        return;
    std::this_thread::sleep_for(pastRepeatGuard);
    // This F5 starts the volume step that will hang; it posts no keys of its own.
    keyboard_->tap(KEY_F5);
    virtual_->drain(0ms);
    // Long enough for the step to be waiting in the sound server's handshake, which gives up only
    // after seconds.
    std::this_thread::sleep_for(300ms);
    // Taken before the key is written, so the measured time covers the whole way from the press.
    const std::int64_t pressed = monotonicNow();
    keyboard_->tap(KEY_F1);
    const auto copied = output(4);
    // Measured to the first event of the copy, which is Ctrl going down and not C. Zero means that
    // nothing came.
    const std::int64_t copiedAfter = copied.empty() ? 0 : copied.front().kernelTime - pressed;
    keyboard_->tap(KEY_A);
    const auto typed = output(2);
    std::string detail;
    checks_.check(postedExactly(copied, KEY_C, {KEY_LEFTCTRL}, detail) && !contains(copied, KEY_F1) &&
                      describe(typed) == "+A -A",
                  "with a sound server that never answers a volume step, F1 still copies and typing passes",
                  detail + "copied \"" + describe(copied) + "\", typed \"" + describe(typed) + "\"");
    checks_.note("STALL (a sound server that never answers a volume step): F1's copy seen " +
                 micros(copiedAfter) + " after the press");
}

// Writes one event at a time and waits for it to come out before writing the next, so events never
// queue behind each other. A lost event gives no sample, and the caller sees the loss in the size
// of the result.
std::vector<std::int64_t> KeyboardChecks::measure(KeyStream& stream, int presses) {
    std::vector<std::int64_t> samples;
    for (int press = 0; press < presses; ++press) {
        for (int value : {1, 0}) {
            const std::int64_t typed = keyboard_->write(KEY_J, value);
            const auto got = stream.collectUntil(KEY_J, value, outputTimeout);
            // collectUntil() also returns when its time runs out, so the last record has to be
            // checked before it counts.
            if (!got.empty() && got.back().code == KEY_J && got.back().value == value)
                samples.push_back(got.back().kernelTime - typed);
        }
        std::this_thread::sleep_for(5ms);
    }
    return samples;
}

void KeyboardChecks::report(const std::string& what, std::vector<std::int64_t> samples) {
    // percentile() cannot take an empty list.
    if (samples.empty()) {
        checks_.note(what + ": no samples");
        return;
    }
    checks_.note(what + ": median " + micros(percentile(samples, 0.5)) + ", p99 " +
                 micros(percentile(samples, 0.99)) + " over " + std::to_string(samples.size()) +
                 " key events");
}

void KeyboardChecks::latency() {
    const int presses = 100;
    const auto samples = measure(*virtual_, presses);
    // Each press gives two samples, down and up, so 100 presses should give 200.
    checks_.check(samples.size() == 2 * presses, "every key of the latency run came through",
                  std::to_string(samples.size()) + " of " + std::to_string(2 * presses));
    // Kept for directLatency(), which subtracts the time measured without the tap.
    if (!samples.empty())
        tapMedian_ = percentile(samples, 0.5);
    report("LATENCY through the tap (write on the keyboard → event on the virtual keyboard)", samples);
}

void KeyboardChecks::stopLeavesNoKeyDown() {
    keyboard_->press(KEY_A);
    keyboard_->press(KEY_LEFTSHIFT);
    const auto held = output(2);
    // Stopping and reading the state happen in one visit to the main thread, with A and Shift
    // still down.
    const auto running = onMain([&] {
        session_.engine().stop();
        return session_.engine().running();
    });
    // The kernel drops what a reader had not read yet when a device goes, so a node that is gone
    // counts as released: that is what a desktop does with a keyboard that disappears.
    virtual_->collect(2, outputTimeout, quietSpell);
    const auto stuck = virtual_->kernelDown();
    // When the node still exists, both the kernel's state and the events read so far must show no
    // key down.
    const bool released = virtual_->gone() || (stuck && stuck->empty() && virtual_->down().empty());
    const bool ungrabbed = !keyboard_->grabbedByOther();
    keyboard_->release(KEY_LEFTSHIFT);
    keyboard_->release(KEY_A);
    // Only the releases are expected: both presses happened under the grab and went to the tap
    // alone. Seeing the releases here shows that the keyboard is back with its other readers.
    const auto direct = direct_->collect(2, outputTimeout, quietSpell);
    checks_.check(describe(held) == "+A +LEFTSHIFT" && !running && released && ungrabbed &&
                      describe(direct) == "-LEFTSHIFT -A",
                  "stopping with keys held leaves none down and gives the keyboard back",
                  "held \"" + describe(held) + "\", virtual keyboard " +
                      (virtual_->gone() ? std::string("gone") : "down " + describeKeys(virtual_->down())) +
                      ", grabbed " + std::to_string(!ungrabbed) + ", keyboard node then saw \"" +
                      describe(direct) + "\"");
    // The tap is stopped, so this stream has nothing more to give; the last two checks do without
    // it.
    virtual_.reset();
}

void KeyboardChecks::directLatency() {
    const auto samples = measure(*direct_, 100);
    // The difference of the two medians. A tapMedian_ of 0 means latency() got no samples, and
    // there is nothing to compare.
    if (!samples.empty() && tapMedian_ > 0)
        checks_.note("LATENCY added by the tap (median): " + micros(tapMedian_ - percentile(samples, 0.5)));
    report("LATENCY without the tap (write on the keyboard → event on its own node)", samples);
}

void KeyboardChecks::killLeavesNoKeyDown() {
    TapChild child(self_);
    if (!checks_.check(child.spawned(), "a second process can run the tap", "posix_spawn failed"))
        return;
    const bool started = child.ready();
    // The name can only mean the child's keyboard now, since this process stopped its own tap
    // earlier.
    auto output = started ? KeyStream::openByName(virtualName, 5s) : nullptr;
    const bool tapped = output && waitUntilTapped(*keyboard_, *output, 5s);
    // Removes the Z taps that reached the keyboard's own node before the child's grab.
    direct_->drain(0ms);
    keyboard_->press(KEY_A);
    // A missing stream gives an empty result, so the check below fails with a full report instead
    // of stopping here.
    const auto held = output ? output->collect(1, outputTimeout, quietSpell) : std::vector<KeyRecord>{};
    child.kill();
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    // The release takes a moment to arrive, so this reads in slices of 100 ms until A is up, the
    // node is gone or 3 s have passed.
    while (output && !output->gone() && !output->down().empty() &&
           std::chrono::steady_clock::now() < deadline)
        output->collect(1, 100ms, 0ms);
    const bool released = output && (output->gone() || output->down().empty());
    const bool ungrabbed = !keyboard_->grabbedByOther();
    keyboard_->release(KEY_A);
    // A's press was seen by the tap alone, so its release is the one event the keyboard's own node
    // should show after the kill.
    const auto direct = direct_->collect(1, outputTimeout, quietSpell);
    checks_.check(
        started && tapped && describe(held) == "+A" && released && ungrabbed && describe(direct) == "-A",
        "killing the process with a key held leaves no key down and gives the keyboard back",
        "child ready " + std::to_string(started) + ", tapped " + std::to_string(tapped) + ", held \"" +
            describe(held) + "\", released " + std::to_string(released) + ", grabbed " +
            std::to_string(!ungrabbed) + ", keyboard node then saw \"" + describe(direct) + "\"");
}

}  // namespace corvantis::vmtest
