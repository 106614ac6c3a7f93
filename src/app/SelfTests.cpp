#include "SelfTests.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ConfigError.h"
#include "ConfigFile.h"
#include "Configuration.h"
#include "EventEngine.h"
#include "KeyVocabulary.h"
#include "Rule.h"
#include "RulePolicy.h"
#include "Trigger.h"
#include "Uuid.h"

namespace corvantis {
namespace {

namespace fs = std::filesystem;

std::int64_t passCount = 0;

[[noreturn]] void fail(std::string_view line) {
    std::fflush(stdout);
    std::fprintf(stderr, "FAIL: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    std::exit(1);
}

// Writes the line of one check; a failure ends the process at once.
void report(bool condition, std::string_view name) {
    if (!condition)
        fail(name);
    std::printf("PASS: %.*s\n", static_cast<int>(name.size()), name.data());
    std::fflush(stdout);
}

void check(bool condition, std::string_view name) {
    report(condition, name);
    ++passCount;
}

// The F1 key, enabled, toggling the input source.
Rule baseRule() {
    Rule rule;
    rule.trigger = Trigger(Trigger::Kind::key, KeyCode::f1, 0);
    rule.enabled = true;
    return rule;
}

Rule withFreshId(Rule rule) {
    rule.id = Uuid::random();
    return rule;
}

void policyChecks() {
    const Rule r = baseRule();
    const Rule d = withFreshId(r);
    const std::vector<Rule> duplicates{r, d};
    check(RulePolicy::resolved(*r.trigger, duplicates) == nullptr, "duplicate enabled triggers are blocked");

    Rule disabled = d;
    disabled.enabled = false;
    const std::vector<Rule> withDisabled{r, disabled};
    const Rule* winner = RulePolicy::resolved(*r.trigger, withDisabled);
    check(winner != nullptr && winner->id == r.id, "disabled duplicate is ignored");

    const std::vector<Rule> single{r};
    check(
        RulePolicy::resolved(Trigger(Trigger::Kind::key, KeyCode::f1, Modifiers::command), single) == nullptr,
        "modifiers match exactly");

    Rule s = r;
    s.action = Action::shortcut;
    s.output = *r.trigger;
    check(!RulePolicy::executable(s, std::vector<Rule>{s}), "self shortcut is blocked");
    s.output = Trigger(Trigger::Kind::media, MediaKey::playPause, 0);
    check(!RulePolicy::executable(s, std::vector<Rule>{s}), "invalid target is blocked");
}

void labelChecks() {
    check(Trigger(Trigger::Kind::media, MediaKey::volumeUp, 0).label() == "Volume Up",
          "NX media volume code");
    check(Trigger(Trigger::Kind::media, MediaKey::brightnessUp, 0).label() == "Brightness Up",
          "NX media brightness code");
}

bool rejected(const Configuration& config) {
    try {
        (void)config.validated();
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

void writePlainly(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("Could not write " + file.string());
}

// A write that fails once the old file is there must leave that file as it was. The failure is a real
// one on every Linux file system and for every user, root included: the file's name is nearly as long
// as a name may be (255 bytes), so the temporary file that a write creates beside it, whose name adds
// a dot, a UUID and a suffix, cannot be created. (For the same reason the old file is put there by
// plain copy of `written`.)
bool failedWriteKeepsTheOldFile(const fs::path& dir, const fs::path& written, const Configuration& old) {
    const fs::path file = dir / (std::string(240, 'c') + ".json");
    writePlainly(file, ConfigFile::readBytes(written));
    Configuration changed = old;
    changed.settings.volumeStep = old.settings.volumeStep / 2;
    try {
        ConfigFile::write(changed, file);
        return false;
    } catch (const FileError&) {
    }
    return ConfigFile::read(file) == old;
}

void persistenceChecks(const fs::path& dir, const Configuration& g) {
    const fs::path file = dir / "test.json";
    ConfigFile::write(g, file);
    check(ConfigFile::read(file) == g && failedWriteKeepsTheOldFile(dir, file, g),
          "atomic config round trip");

    Configuration copy = g;
    copy.settings.volumeStep = -1.0;
    check(rejected(copy), "invalid volume is rejected");

    copy = g;
    copy.selectedProfile = Uuid::random();
    check(rejected(copy), "unknown profile is rejected");

    copy = g;
    copy.profiles.front().rules.front().trigger->code = -1;
    check(rejected(copy), "unsafe keycode rejected");

    copy = g;
    copy.version = 2;
    check(rejected(copy), "future schema rejected");

    writePlainly(file, "{broken");
    bool readFailed = false;
    try {
        (void)ConfigFile::read(file);
    } catch (const std::exception&) {
        readFailed = true;
    }
    check(readFailed, "corrupt JSON rejected");
}

// Runs in a directory of its own under the system's temporary folder, removed afterwards whatever
// happens, except when a check fails and ends the process.
void persistenceBlock() {
    Configuration g;
    g.profiles.front().rules = {baseRule()};

    const fs::path dir = fs::path(QDir::tempPath().toStdString()) / Uuid::random().toString();
    bool created = false;
    try {
        fs::create_directories(dir);
        created = true;
        persistenceChecks(dir, g);
    } catch (const std::exception& error) {
        if (created) {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
        fail(std::string("persistence ") + error.what());
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// The engine's recording time-out is a timer, and timers want an application object; the checks
// never turn the event loop, so a bare core application is enough.
std::unique_ptr<QCoreApplication> applicationIfMissing() {
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "corvantis";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

bool selfTestRequested(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--self-test")
            return true;
    }
    return false;
}

void runOfflineChecks() {
    const auto application = applicationIfMissing();
    passCount = 0;
    policyChecks();
    labelChecks();
    persistenceBlock();
    // The engine counts its own checks.
    passCount += EventEngine::offlineChecks(report);
    std::printf("%lld offline checks passed. Hardware and device-access integration not exercised.\n",
                static_cast<long long>(passCount));
    std::fflush(stdout);
}

}  // namespace corvantis
