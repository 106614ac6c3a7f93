#pragma once

#include <QObject>
#include <QString>

#include "LoginItemService.h"

namespace corvantis {

// Launch at login: registers or removes the program with the desktop's login items and says in which
// state the registration is. The registration itself lives in the desktop; nothing is stored here.
class LoginController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isRequested READ isRequested NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)

  public:
    explicit LoginController(LoginItemService& service, QObject* parent = nullptr);

    LoginItemStatus status() const { return status_; }
    // The last failed register or unregister; empty once an attempt succeeds.
    const QString& errorMessage() const { return errorMessage_; }
    // What the switch shows: on while enabled or waiting for the user's approval.
    bool isRequested() const;
    // The line shown under the switch.
    QString statusText() const;
    static QString statusText(LoginItemStatus status);
    // The line for an enabled item in a session that will not start it.
    static inline const QString enabledButNotStarted = QStringLiteral(
        "Autostart entry written · this session does not start autostart entries, so Corvantis will not open "
        "after you log in here.");

    // Registers (true) or unregisters (false), then reads the state back whatever happened.
    void setEnabled(bool enabled);
    // Reads the state the desktop reports now; approvals made outside show up here.
    void refreshStatus();
    // Opens the desktop's autostart settings; when nothing can show them, says so as the error.
    void openSettings();

  signals:
    void statusChanged();
    void errorMessageChanged(const QString& message);

  private:
    void setErrorMessage(const QString& message);

    LoginItemService& service_;
    LoginItemStatus status_ = LoginItemStatus::notRegistered;
    QString errorMessage_;
};

}  // namespace corvantis
