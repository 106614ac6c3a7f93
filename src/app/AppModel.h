#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "ActionRunner.h"
#include "ApplicationCatalogue.h"
#include "DisplayController.h"
#include "EventEngine.h"
#include "LoginController.h"
#include "Platform.h"
#include "Store.h"

namespace corvantis {

// The owner of the running program: creates the store, the engine, the display controller, the action
// runner and the login controller, wires them together, keeps the engine's rules and pause switch in
// step with the store, and watches the permissions for the pages. One per process, main thread only.
// Hidden, it does nothing until something happens: the platform reports permission changes as they
// happen, and the periodic refresh runs only while the window is shown.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY permissionsChanged)
    Q_PROPERTY(bool inputMonitoring READ inputMonitoring NOTIFY permissionsChanged)
    Q_PROPERTY(bool screenRecording READ screenRecording NOTIFY permissionsChanged)
    Q_PROPERTY(bool secureInput READ secureInput NOTIFY permissionsChanged)

  public:
    static constexpr int refreshIntervalMs = 2000;

    // Takes the backends for the life of the model; every one of them must be present.
    explicit AppModel(std::unique_ptr<Platform> platform, QObject* parent = nullptr);
    ~AppModel() override;

    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    Store& store() { return *store_; }
    EventEngine& engine() { return *engine_; }
    DisplayController& displays() { return *displays_; }
    ActionRunner& runner() { return *runner_; }
    LoginController& login() { return *login_; }
    ApplicationCatalogue& applications() { return *applications_; }
    // Which application has the focus, how it is followed, and the windows open.
    ApplicationFocus& focus() { return *platform_->focus; }
    // The backends, for what the pages do directly (permission requests, panels, the file manager).
    Platform& platform() { return *platform_; }
    const QTimer& refreshTimer() const { return timer_; }

    bool accessibility() const { return accessibility_; }
    bool inputMonitoring() const { return inputMonitoring_; }
    bool screenRecording() const { return screenRecording_; }
    bool secureInput() const { return secureInput_; }

    // Re-reads the login item and the permissions. (The engine follows the store's rules and pause
    // switch by itself, through the store's change signals.)
    void refresh();
    // Refreshes, installs the tap if the permissions allow, and scans the displays once when a monitor
    // is chosen but none is known yet.
    void start();
    // The window tells when it is shown and hidden: the refresh timer runs only in between, since only
    // the pages show what it re-reads (the login item, the capture tools). Hiding it stops the event
    // monitor.
    void setWindowShown(bool shown);
    // Begins following the focused application and reads the installed ones; once is enough (later
    // calls do nothing). Rules for applications run from then on.
    void followFocus();
    // Opens the privacy settings at "Privacy_Accessibility", "Privacy_ListenEvent" or
    // "Privacy_ScreenCapture"; where the desktop has none, asks the interface to explain the steps.
    void openPrivacy(const QString& anchor);

    void requestAccessibility() { platform_->permissions->requestAccessibility(); }
    void requestInputMonitoring() { platform_->permissions->requestInputMonitoring(); }
    void requestScreenRecording() { platform_->permissions->requestScreenRecording(); }
    // Shows a file (the configuration, a preserved copy) in the file manager. Without a file manager the
    // notice says where the file is, since nothing else would show.
    void revealFile(const std::filesystem::path& file);

  signals:
    void permissionsChanged();
    void privacyHelpRequested(const QString& anchor);
    // The focus, the open windows or the way they are followed changed.
    void focusChanged();
    // The installed applications were read: names and icons for ids are known from now on.
    void applicationsLoaded();

  private:
    void wire();
    void runLater(const Rule& rule);
    void readPermissions();
    void followFocusedApplication();
    void traceFocus() const;

    // Declared first so that it is destroyed last: every component borrows from it.
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<EventEngine> engine_;
    std::unique_ptr<DisplayController> displays_;
    std::unique_ptr<ActionRunner> runner_;
    std::unique_ptr<LoginController> login_;
    std::unique_ptr<ApplicationCatalogue> applications_;
    bool followingFocus_ = false;
    // CORVANTIS_TRACE_FOCUS set: each focus change that took effect is written to standard error.
    bool traceFocus_ = false;
    bool accessibility_ = false;
    bool inputMonitoring_ = false;
    bool screenRecording_ = false;
    bool secureInput_ = false;
    QTimer timer_;
};

}  // namespace corvantis
