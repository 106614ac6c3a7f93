#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <optional>

#include "DetectedDisplay.h"
#include "Notice.h"
#include "Settings.h"
#include "ToolRunner.h"

namespace corvantis {

// Brightness of external monitors over DDC/CI, through the bundled DDC tool. Every tool run
// happens on one serial worker thread; results come back to the main thread, where all the
// observable state changes and every notice is sent.
class DisplayController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<corvantis::DetectedDisplay> displays READ displays NOTIFY displaysChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString report READ report NOTIFY reportChanged)

  public:
    // How long one tool run may take before it is asked to stop, and before it is killed.
    struct Timeouts {
        std::chrono::milliseconds terminateAfter{4000};
        std::chrono::milliseconds killAfter{5000};
    };

    // `tools` must outlive the controller.
    explicit DisplayController(ToolRunner& tools, QObject* parent = nullptr);
    // Waits for a tool run in progress; queued runs are dropped.
    ~DisplayController() override;

    const QList<DetectedDisplay>& displays() const { return displays_; }
    bool busy() const { return busy_; }
    const QString& report() const { return report_; }

    // Receives every user-facing message of brightness changes.
    std::function<void(const Notice&)> notice = [](const Notice&) {};

    // Everything one tool run needs; each job gets its own copy, so the worker shares nothing.
    struct Tool {
        ToolRunner* runner = nullptr;
        std::optional<QString> path;
        Timeouts timeouts;
    };

    // The installed DDC tool, or nothing when it is missing or not executable.
    static std::optional<QString> helper();
    // Uses the tool at `path` instead of the installed one (tests, development trees);
    // nothing restores the default. Call before scanning.
    void setHelperPath(std::optional<QString> path);
    void setTimeouts(Timeouts timeouts);

    // Runs the tool once and returns its trimmed output. Blocking: never on the main thread
    // outside tests. Throws ActionFailure, or std::runtime_error when the tool cannot be started.
    QString command(const QStringList& arguments) const;

    // Probes the monitors the tool lists; returns at once. Ignored while busy.
    void scan();
    // One brightness step (+1 or -1) on the monitor chosen in `settings`; returns at once.
    // Ignored while busy.
    void change(const Settings& settings, int direction);

    // The tool's decimal integer output, if it is one.
    static std::optional<std::int64_t> number(const QString& text);

  signals:
    void displaysChanged();
    void busyChanged(bool busy);
    void reportChanged(const QString& report);

  private:
    Tool tool() const;
    void setBusy(bool busy);
    void setReport(const QString& report);
    void finishScan(QList<DetectedDisplay> found, QString report);
    void finishChange(const QString& id, const QString& name, std::int64_t maximum,
                      std::optional<std::int64_t> readBack);
    void failChange(const QString& description);

    ToolRunner& tools_;
    std::optional<QString> helperOverride_;
    Timeouts timeouts_;
    QList<DetectedDisplay> displays_;
    bool busy_ = false;
    QString report_ = QStringLiteral("Scan to check connected displays and DDC brightness support.");
    QThreadPool queue_;
};

}  // namespace corvantis
