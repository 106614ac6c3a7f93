#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Configuration.h"
#include "Notice.h"
#include "Profile.h"
#include "Rule.h"
#include "SharedConfiguration.h"
#include "Uuid.h"

namespace corvantis {

class FilePanels;
class SaveQueue;

// Owns the one live configuration, keeps the file in step with it, and holds the pause switch and the
// notice line that every part of the program reports through. Main thread only.
class Store : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

  public:
    static inline const QString readyNotice = QStringLiteral("Ready. Add a rule to begin.");
    // Replaces a failure of the store's once a save succeeds again.
    static inline const QString savedNotice = QStringLiteral("Settings saved.");

    // The configuration file in the user's data folder ($XDG_DATA_HOME/Corvantis/profiles.json).
    static std::filesystem::path defaultUrl();

    // Loads the configuration at once; never fails, problems end up in `notice`.
    explicit Store(FilePanels& panels, QObject* parent = nullptr);
    Store(FilePanels& panels, std::filesystem::path url, QObject* parent = nullptr);
    // Writes the last change before it returns.
    ~Store() override;

    const Configuration& config() const { return config_; }
    // Replaces the configuration, writes it at once and then announces it: one write per change.
    // Handing back an identical configuration is not a change and writes nothing.
    void setConfig(Configuration config);
    // Edits the configuration in place, then writes and announces it as setConfig() does, unless the
    // edit left it as it was. Neither copies the whole configuration on this thread.
    void modify(const std::function<void(Configuration&)>& change);

    bool paused() const { return paused_; }
    void setPaused(bool paused);

    const QString& notice() const { return notice_.text; }
    Notice::Kind noticeKind() const { return notice_.kind; }
    void setNotice(const QString& text, Notice::Kind kind = Notice::Kind::info);
    void setNotice(const Notice& notice) { setNotice(notice.text, notice.kind); }

    const std::filesystem::path& url() const { return url_; }

    // The selected profile, or the first one when the selection names none.
    Profile profile() const;
    // The rules of that profile, without copying them (none without profiles).
    const std::vector<Rule>& rules() const;

    // Hands the configuration to the writer and returns at once; the write happens on a worker thread
    // (one at a time, a newer configuration replacing one still waiting). A failure shows as
    // "Save failed: …" once it is known and leaves memory as it is, until a later save succeeds. A file
    // that could not be read is only replaced once a copy of it has been kept.
    void save();
    // Waits until every change so far is written and its failure, if any, is in the notice.
    void flush();
    // Replaces the selected profile's rule with the same id; a rule it does not hold changes nothing.
    void update(const Rule& rule);
    // Appends a new, disabled rule to the selected profile and returns its id.
    Uuid add();
    // Appends the six starter rules, all disabled, to the selected profile; those it holds already are
    // not added again.
    void starter();
    // Writes the whole configuration to a file the user picks.
    void exportProfile();
    // Appends the profiles of a file the user picks, with fresh ids and every rule disabled.
    void importProfile();

  signals:
    void configChanged();
    void pausedChanged(bool paused);
    void noticeChanged(const QString& notice);

  private:
    void load();
    // Copies the unreadable file aside and says why it could not be read; the description of what
    // failed, or nothing.
    std::optional<QString> preserveUnreadable(QString why);
    // A notice that stays only as long as its cause: the next successful save replaces it.
    void showFailure(const QString& failure);
    void appendToSelectedProfile(Rule rule);
    // Writes and announces a change already made to config_.
    void committed();
    // Worker thread: keeps the outcome of a write for reportSaves().
    void saveFinished(std::optional<std::string> failure);
    // Main thread: puts the last write's failure into the notice.
    void reportSaves();

    FilePanels& panels_;
    Configuration config_;
    // config_ as last committed, which the writer is handed; equal to config_ between changes.
    SharedConfiguration committed_;
    bool paused_ = false;
    Notice notice_ = Notice::info(readyNotice);
    std::filesystem::path url_;
    // The file could be neither read nor copied aside; writing over it would destroy it.
    bool originalAtRisk_ = false;
    // Why that file could not be read, for the notice once its copy is kept.
    QString unreadableReason_;
    // The last failure put into the notice, cleared by the next successful save.
    QString failureShown_;
    struct SaveOutcome {
        std::optional<std::string> failure;
    };
    std::mutex saveResultMutex_;
    std::optional<SaveOutcome> saveOutcome_;
    // Last, so that it is destroyed (writing what waits) before anything its worker reports to.
    std::unique_ptr<SaveQueue> saves_;
};

}  // namespace corvantis
