/*
 * Checks that the session follows changed XKB options in a keyboard defaults file, and that rules,
 * recording and written shortcuts then go by the key that acts as Control. run adds three rules to
 * the given ones and steps through the options; useOptions replaces the file and polls until the
 * session reports them, and the checks for a layout run only after that. Keys are typed on
 * keyboard_ and read back from output_, while the session is reached through onMain.
 */
#include "LayoutChecks.h"

#include <linux/input.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <thread>

#include "GuestSession.h"
#include "KeyVocabulary.h"
#include "MainThread.h"
#include "Modifiers.h"
#include "OutputWaits.h"

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

// The file watch and the layout's compilation run on the main thread of a slow emulated machine.
constexpr auto layoutTimeout = 20s;

QString defaultsFilePath() {
    return QDir::temp().filePath(QStringLiteral("corvantis-keyboard-defaults"));
}

bool writeDefaults(const std::string& options) {
    // Replaced, not rewritten, as dpkg and editors do.
    const QString path = defaultsFilePath();
    QFile file(path + QStringLiteral(".new"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(
        ("XKBMODEL=\"pc105\"\nXKBLAYOUT=\"us\"\nXKBVARIANT=\"\"\nXKBOPTIONS=\"" + options + "\"\n").c_str());
    // Closing writes out what is buffered, so the file is complete before it takes its final name.
    file.close();
    // QFile::rename does not overwrite, so the old file has to go first. For a moment there is
    // none under that name.
    QFile::remove(path);
    return file.rename(path);
}

bool contains(const std::vector<KeyRecord>& records, unsigned code) {
    return std::any_of(records.begin(), records.end(), [&](const KeyRecord& r) { return r.code == code; });
}

Rule ruleOn(const char* name, Trigger trigger, Action action) {
    Rule rule;
    rule.name = name;
    rule.enabled = true;
    rule.trigger = trigger;
    rule.action = action;
    return rule;
}

Rule playPauseOn(const char* name, Trigger trigger) {
    return ruleOn(name, trigger, Action::playPause);
}

}  // namespace

// Begins with empty options, so that the first useOptions in run is a real change.
QString LayoutChecks::prepareDefaultsFile() {
    writeDefaults("");
    return defaultsFilePath();
}

// The added rules are kept as members because capsAsControl asks the session for matches by their
// ids, which must be those of the rules that run handed over.
LayoutChecks::LayoutChecks(GuestSession& session, CheckList& checks, PhysicalKeyboard& keyboard,
                           KeyStream& output, std::vector<Rule> rules)
    : session_(session),
      checks_(checks),
      keyboard_(keyboard),
      output_(output),
      rules_(std::move(rules)),
      plainC_(playPauseOn("C plays", Trigger(Trigger::Kind::key, KeyCode::c, 0))),
      controlK_(playPauseOn("Control K plays", Trigger(Trigger::Kind::key, KeyCode::k, Modifiers::control))),
      copyOnF2_(ruleOn("F2 copies", Trigger(Trigger::Kind::key, KeyCode::f2, 0), Action::copy)) {}

void LayoutChecks::run() {
    // Works on a copy; rules_ stays as given and is put back at the end.
    auto rules = rules_;
    rules.push_back(plainC_);
    rules.push_back(controlK_);
    rules.push_back(copyOnF2_);
    onMain([&] { session_.setRules(rules); });
    // Without the layout its checks would mean nothing, so they are skipped; useOptions has
    // already recorded the failure.
    if (useOptions("ctrl:nocaps")) {
        capsAsControl();
        recordingCapsAsControl();
    }
    if (useOptions("ctrl:swapcaps"))
        shortcutWithControlOnCaps();
    checks_.check(useOptions(""), "the layout without options is read again after the change");
    onMain([&] { session_.setRules(rules_); });
}

bool LayoutChecks::useOptions(const std::string& options) {
    if (!writeDefaults(options))
        return checks_.check(false, "the keyboard defaults can be written", defaultsFilePath().toStdString());
    const auto deadline = std::chrono::steady_clock::now() + layoutTimeout;
    std::string seen;
    while (std::chrono::steady_clock::now() < deadline) {
        // The session may have no layout yet. The placeholder equals none of the options used, so
        // the loop goes on and the failure message can show it.
        seen = onMain([&] {
            return session_.modifierLayout() ? session_.modifierLayout()->report().options
                                             : std::string("(no layout)");
        });
        if (seen == options) {
            // The roles reach the input service over its socket right after.
            std::this_thread::sleep_for(settleTime);
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return checks_.check(false, "the session reads the changed keyboard defaults",
                         "options \"" + seen + "\", expected \"" + options + "\"");
}

void LayoutChecks::capsAsControl() {
    // The counts are compared before and after, as only the difference belongs to this key press.
    const int plainBefore = onMain([&] { return session_.matches(plainC_.id); });
    const int controlBefore = onMain([&] { return session_.matches(controlK_.id); });
    keyboard_.chord({KEY_CAPSLOCK}, KEY_C);
    // Four events are the press and release of both keys; the exact text also fails on a wrong
    // order or an extra key.
    const auto passed = output_.collect(4, outputTimeout, quietSpell);
    const int plainAfter = onMain([&] { return session_.matches(plainC_.id); });
    checks_.check(describe(passed) == "+CAPSLOCK +C -C -CAPSLOCK" && plainAfter == plainBefore,
                  "with Caps Lock as Control, a rule on plain C leaves Caps+C to the desktop",
                  "output \"" + describe(passed) + "\", plain C matched " +
                      std::to_string(plainAfter - plainBefore) + " times");

    keyboard_.chord({KEY_CAPSLOCK}, KEY_K);
    const auto swallowed = output_.collectUntil(KEY_PLAYPAUSE, 0, outputTimeout);
    // Reads off what follows the media key, such as the release of Caps Lock, before asking which
    // keys are still down.
    output_.drain(quietSpell);
    const int controlAfter = onMain([&] { return session_.matches(controlK_.id); });
    checks_.check(!contains(swallowed, KEY_K) && contains(swallowed, KEY_PLAYPAUSE) &&
                      controlAfter == controlBefore + 1 && output_.down().empty(),
                  "with Caps Lock as Control, Caps+K matches the rule on Control+K",
                  "output \"" + describe(swallowed) + "\", matched " +
                      std::to_string(controlAfter - controlBefore) + " times, down " +
                      describeKeys(output_.down()));
}

void LayoutChecks::recordingCapsAsControl() {
    onMain([&] { session_.recordNext(); });
    // The recording reaches the input service a moment after it starts here (a person takes longer
    // to press the key).
    std::this_thread::sleep_for(settleTime);
    keyboard_.chord({KEY_CAPSLOCK}, KEY_C);
    // Only C must be missing, since the recording takes it; Caps Lock itself may come through.
    const auto got = output_.collect(2, outputTimeout, quietSpell);
    const auto recorded = onMain([&] { return session_.recorded(); });
    const Trigger expected(Trigger::Kind::key, KeyCode::c, Modifiers::control);
    checks_.check(recorded == expected && !contains(got, KEY_C),
                  "with Caps Lock as Control, recording Caps+C captures Control+C",
                  "output \"" + describe(got) + "\", captured " + (recorded ? recorded->label() : "nothing"));
}

void LayoutChecks::shortcutWithControlOnCaps() {
    keyboard_.tap(KEY_F2);
    // The exact comparison also fails if F2 itself comes out beside the shortcut.
    const auto got = output_.collect(4, outputTimeout, quietSpell);
    checks_.check(describe(got) == "+CAPSLOCK +C -C -CAPSLOCK",
                  "with Caps Lock and Control swapped, a copy rule writes Control+C on the Caps Lock key",
                  "output \"" + describe(got) + "\"");
}

}  // namespace corvantis::vmtest
