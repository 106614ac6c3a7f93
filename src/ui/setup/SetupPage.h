#pragma once

#include <QPointer>
#include <QWidget>

#include "setup/PrivacyHelpDialog.h"

class QLabel;

namespace corvantis {

class AppModel;
class ContentView;
class FocusCard;
class PermissionCard;

// Which privacy permissions the program holds, a request and a settings button for each, the button
// that re-checks them and starts the mapping, and what the program can and cannot do. Shows the
// model's flags and the engine's status; keeps nothing of its own.
class SetupPage : public QWidget {
    Q_OBJECT

  public:
    static inline const QString accessibilityAnchor = QStringLiteral("Privacy_Accessibility");
    static inline const QString inputMonitoringAnchor = QStringLiteral("Privacy_ListenEvent");
    static inline const QString screenRecordingAnchor = QStringLiteral("Privacy_ScreenCapture");

    SetupPage(AppModel& model, ContentView& window, QWidget* parent = nullptr);

    // The help of the last anchor the desktop could not open itself, while it is shown.
    PrivacyHelpDialog* helpDialog() const { return helpDialog_; }

  private:
    QWidget* buildStartRow();
    void showPermissions();
    void showStatus();
    void showHelp(const QString& anchor);
    bool granted(const QString& anchor) const;

    AppModel& model_;
    PermissionCard* accessibility_ = nullptr;
    PermissionCard* inputMonitoring_ = nullptr;
    PermissionCard* screenRecording_ = nullptr;
    FocusCard* focus_ = nullptr;
    QLabel* status_ = nullptr;
    QPointer<PrivacyHelpDialog> helpDialog_;
};

}  // namespace corvantis
