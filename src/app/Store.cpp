/*
 * Keeps the live configuration and its file in step and reports the results through one notice
 * line. A change goes into config_, is carried into committed_ by follow() or followProfile(), and
 * then passes through committed(), which submits the save before it emits configChanged. The
 * queue's worker answers through saveFinished(), which leaves the outcome under a mutex for
 * reportSaves() to pick up on the main thread. A file that could neither be read nor copied aside
 * holds back saves until a copy succeeds.
 */
#include "Store.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include "ConfigError.h"
#include "ConfigFile.h"
#include "FilePanels.h"
#include "PreservedCopy.h"
#include "SaveQueue.h"
#include "StarterRules.h"
#include "UserDataFolder.h"

namespace corvantis {

namespace {

const char* const exchangeFileName = "Corvantis-profiles.json";

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::int64_t secondsSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The selected profile's position, the first profile's when nothing matches; none without profiles.
std::optional<std::size_t> selectedIndex(const Configuration& config) {
    if (config.profiles.empty()) {
        return std::nullopt;
    }
    const auto found = std::find_if(config.profiles.begin(), config.profiles.end(),
                                    [&](const Profile& p) { return p.id == config.selectedProfile; });
    // A selection that matches no profile falls back to 0. With three profiles, the id of the last
    // gives 2 and an unknown id gives 0.
    return found == config.profiles.end() ? 0 : static_cast<std::size_t>(found - config.profiles.begin());
}

void createFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw FileError("Could not create the folder " + folder.string() + ": " + error.message());
    }
}

// A dangling symbolic link holds nothing to read or to keep: the first save writes through it.
bool fileExists(const std::filesystem::path& path) {
    std::error_code ignored;
    const auto link = std::filesystem::symlink_status(path, ignored).type();
    if (link == std::filesystem::file_type::symlink) {
        std::error_code broken;
        const auto target = std::filesystem::status(path, broken).type();
        return !(broken == std::errc::no_such_file_or_directory ||
                 target == std::filesystem::file_type::not_found);
    }
    // A lookup that fails for lack of permission gives a type other than not_found and so counts
    // as existing; load() then reports the read error instead of starting as if there were no
    // file.
    return link != std::filesystem::file_type::not_found;
}

// An imported profile never collides with one we hold and runs nothing until the user looks at it.
Profile asImported(Profile profile) {
    profile.id = Uuid::random();
    profile.name += " (imported)";
    for (auto& rule : profile.rules) {
        rule.id = Uuid::random();
        rule.enabled = false;
    }
    return profile;
}

}  // namespace

std::filesystem::path Store::defaultUrl() {
    const auto dataHome = userDataFolder();
    // An empty folder stays empty instead of turning into the relative path
    // Corvantis/profiles.json; load() takes the empty path as the sign that there is no home
    // folder.
    return dataHome.empty() ? dataHome : dataHome / "Corvantis" / "profiles.json";
}

Store::Store(FilePanels& panels, QObject* parent) : Store(panels, defaultUrl(), parent) {}

// The queue is given url_, not url, which has been moved from by then. load() waits for the body
// because it can call save(), which needs saves_ in place.
Store::Store(FilePanels& panels, std::filesystem::path url, QObject* parent)
    : QObject(parent),
      panels_(panels),
      url_(std::move(url)),
      saves_(std::make_unique<SaveQueue>(
          url_, [this](std::optional<std::string> failure) { saveFinished(std::move(failure)); })) {
    load();
}

Store::~Store() {
    // Destroying the queue writes what is still waiting.
    saves_.reset();
}

void Store::load() {
    // Makes committed_ equal to the default config_ first, so that the early returns below leave
    // the two in step and the next follow() compares against the right state.
    committed_ = SharedConfiguration(config_);
    try {
        if (url_.empty()) {
            throw FileError("there is no home folder (HOME is not set and the user has no home directory)");
        }
        createFolder(url_.parent_path());
    } catch (const std::exception& error) {
        failureShown_ = "Settings unavailable: " + text(error.what());
        notice_ = Notice::failure(failureShown_);
        return;
    }
    // Left by saves that a crash or kill interrupted; on a nearly full disk they would take the last bytes.
    ConfigFile::removeStaleTemporaries(url_);
    if (!fileExists(url_)) {
        return;
    }
    try {
        config_ = ConfigFile::read(url_);
        committed_ = SharedConfiguration(config_);
    } catch (const std::exception& error) {
        if (const auto failure = preserveUnreadable(text(error.what()))) {
            showFailure("Settings unavailable: " + *failure);
        }
        return;
    }
    save();
}

// Takes why by value: save() passes unreadableReason_, which is cleared below while the notice
// still needs the text.
std::optional<QString> Store::preserveUnreadable(QString why) {
    try {
        const auto copy = preserveUnreadableCopy(url_, secondsSinceEpoch());
        originalAtRisk_ = false;
        unreadableReason_.clear();
        // Uses setNotice() and not showFailure(): failureShown_ does not hold this text, so the
        // next successful save leaves the message about the preserved copy standing.
        setNotice("Could not read settings: " + why + ". Original preserved at " +
                      text(copy.filename().string()) + ". Started a fresh profile.",
                  Notice::Kind::failure);
        return std::nullopt;
    } catch (const std::exception& error) {
        originalAtRisk_ = true;
        unreadableReason_ = why;
        return text(error.what());
    }
}

void Store::showFailure(const QString& failure) {
    failureShown_ = failure;
    setNotice(failure, Notice::Kind::failure);
}

void Store::setConfig(Configuration config) {
    config_ = std::move(config);
    // follow() compares and updates committed_ in one call, so a second call for the same change
    // would find no difference and nothing would be written.
    if (committed_.follow(config_)) {
        committed();
    }
}

void Store::modify(const std::function<void(Configuration&)>& change) {
    change(config_);
    if (committed_.follow(config_)) {
        committed();
    }
}

void Store::committed() {
    // Submits before announcing: a slot that edits the configuration in turn starts a nested
    // commit, and its newer state then reaches the queue after this one.
    save();
    emit configChanged();
}

void Store::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    emit pausedChanged(paused_);
}

void Store::setNotice(const QString& text, Notice::Kind kind) {
    if (text == notice_.text && kind == notice_.kind) {
        return;
    }
    notice_ = {text, kind};
    emit noticeChanged(notice_.text);
}

Profile Store::profile() const {
    const auto index = selectedIndex(config_);
    return index ? config_.profiles[*index] : Profile();
}

const std::vector<Rule>& Store::rules() const {
    static const std::vector<Rule> none;
    const auto index = selectedIndex(config_);
    return index ? config_.profiles[*index].rules : none;
}

void Store::save() {
    if (originalAtRisk_) {
        // The file we could not read is the user's work: copy it aside before replacing it, or not at all.
        if (const auto failure = preserveUnreadable(unreadableReason_)) {
            showFailure("Save failed: " + text(url_.filename().string()) +
                        " is left as it is until a copy of it can be kept (" + *failure + ").");
            return;
        }
    }
    // Submits committed_, not config_, so whoever edits config_ has to bring committed_ in step
    // before calling this.
    saves_->submit(committed_);
}

void Store::flush() {
    saves_->waitUntilIdle();
    // Collects the outcome here because the call queued by saveFinished() has to wait for the
    // event loop; that later call finds nothing left and returns.
    reportSaves();
}

void Store::saveFinished(std::optional<std::string> failure) {
    {
        std::lock_guard lock(saveResultMutex_);
        // The outer optional says whether there is news, the inner one whether the write failed.
        // An outcome not yet collected is overwritten by a newer one.
        saveOutcome_ = SaveOutcome{std::move(failure)};
    }
    QMetaObject::invokeMethod(this, &Store::reportSaves, Qt::QueuedConnection);
}

void Store::reportSaves() {
    std::optional<SaveOutcome> outcome;
    {
        std::lock_guard lock(saveResultMutex_);
        // Takes the outcome out so that it is handled once: if two writes finish before the event
        // loop runs, the first queued call reports the second outcome and the other finds nothing.
        outcome = std::exchange(saveOutcome_, std::nullopt);
    }
    if (!outcome) {
        return;
    }
    if (outcome->failure) {
        showFailure("Save failed: " + text(*outcome->failure));
        return;
    }
    // The file is in step with memory again: a failure still shown is no longer true.
    if (!failureShown_.isEmpty() && notice_.text == failureShown_) {
        setNotice(savedNotice, Notice::Kind::success);
    }
    failureShown_.clear();
}

void Store::update(const Rule& rule) {
    const auto index = selectedIndex(config_);
    if (!index) {
        return;
    }
    const auto& rules = config_.profiles[*index].rules;
    const auto found =
        std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return r.id == rule.id; });
    if (found == rules.end()) {
        return;
    }
    // followProfile() does not tell whether anything differed, so the comparison is made here;
    // without it an identical rule would be written and announced.
    if (*found == rule) {
        return;
    }
    config_.profiles[*index].rules[static_cast<std::size_t>(found - rules.begin())] = rule;
    committed_.followProfile(config_, *index);
    committed();
}

void Store::appendToSelectedProfile(Rule rule) {
    const auto index = selectedIndex(config_);
    if (!index) {
        return;
    }
    config_.profiles[*index].rules.push_back(std::move(rule));
    committed_.followProfile(config_, *index);
    committed();
}

Uuid Store::add() {
    Rule rule;
    const Uuid id = rule.id;
    appendToSelectedProfile(std::move(rule));
    return id;
}

void Store::starter() {
    // A second press adds nothing the profile already has: a starter rule is there when a rule of the
    // same action carries its name (changing its key or switch keeps it the starter rule).
    const std::vector<Rule> present = profile().rules;
    int added = 0;
    for (auto& rule : starterRules()) {
        const bool there = std::any_of(present.begin(), present.end(), [&](const Rule& r) {
            return r.action == rule.action && r.name == rule.name;
        });
        if (!there) {
            // Each append is a commit of its own, so two missing rules submit two saves and emit
            // configChanged twice.
            appendToSelectedProfile(std::move(rule));
            ++added;
        }
    }
    if (added == 0) {
        setNotice(QStringLiteral("The recommended rules are already in this profile."));
        return;
    }
    setNotice(QStringLiteral("Starter rules added, disabled. Record each key, then enable."),
              Notice::Kind::success);
}

void Store::exportProfile() {
    const auto target = panels_.chooseSaveFile(exchangeFileName);
    if (!target || target->empty()) {
        return;
    }
    try {
        ConfigFile::write(config_, *target);
    } catch (const std::exception& error) {
        // Not showFailure(): a later successful save of the store's own file says nothing about
        // this export and must not replace its message.
        setNotice(text(error.what()), Notice::Kind::failure);
        return;
    }
    // Said, and where: a save panel closing is no sign that anything was written.
    setNotice("Profiles exported to " + QString::fromStdString(target->string()) + ".",
              Notice::Kind::success);
}

void Store::importProfile() {
    const auto source = panels_.chooseOpenFile();
    if (!source || source->empty()) {
        return;
    }
    Configuration incoming;
    try {
        incoming = ConfigFile::read(*source, DocumentLimits::forImport());
        // Checked before the first append, so that an import over the limit is refused whole and
        // leaves config_ untouched.
        if (config_.profiles.size() + incoming.profiles.size() > Configuration::maxProfiles) {
            throw ConfigError::invalid();
        }
    } catch (const std::exception& error) {
        setNotice("Import rejected: " + text(error.what()), Notice::Kind::failure);
        return;
    }
    for (auto& profile : incoming.profiles) {
        // Each profile is a commit of its own, three for a file with three profiles. The file's
        // own selection is not taken over; selectedProfile stays as it was.
        modify([&](Configuration& config) { config.profiles.push_back(asImported(std::move(profile))); });
    }
    setNotice(QStringLiteral("Profiles imported with rules disabled. Review before enabling."),
              Notice::Kind::success);
}

}  // namespace corvantis
