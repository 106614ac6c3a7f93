/*
 * Keeps the last login item state read from the service and turns it into the switch position and
 * the text beneath it. Changes go to the service first and the state is then read back, so the
 * switch follows what the service reports rather than what was asked for. Signals are sent only
 * when a held value really changes.
 */
#include "LoginController.h"

namespace corvantis {

LoginController::LoginController(LoginItemService& service, QObject* parent)
    : QObject(parent), service_(service) {
    status_ = service_.status();
}

bool LoginController::isRequested() const {
    return status_ == LoginItemStatus::enabled || status_ == LoginItemStatus::requiresApproval;
}

// The session is asked on each call, not remembered, and matters only for an enabled item; the
// other states get their fixed text.
QString LoginController::statusText() const {
    // "Enabled · will open after you log in" would contradict the warning below it.
    if (status_ == LoginItemStatus::enabled && !service_.sessionStartsItems()) {
        return enabledButNotStarted;
    }
    return statusText(status_);
}

QString LoginController::statusText(LoginItemStatus status) {
    switch (status) {
        case LoginItemStatus::enabled:
            return QStringLiteral("Enabled · Corvantis will open after you log in.");
        case LoginItemStatus::requiresApproval:
            return QStringLiteral("Waiting for your approval in your desktop's autostart settings.");
        case LoginItemStatus::notRegistered:
            return QStringLiteral("Off · open Corvantis manually after logging in.");
        case LoginItemStatus::notFound:
            return QStringLiteral("No autostart entry found. Enable the switch to register this app.");
    }
    // Reached only by a value outside the enumerators handled above.
    return QStringLiteral("Unknown autostart state.");
}

void LoginController::setEnabled(bool enabled) {
    // Clearing first means that the same failure twice in a row is still announced twice, since
    // the message goes empty in between.
    setErrorMessage(QString());
    const auto failure = enabled ? service_.registerItem() : service_.unregisterItem();
    if (failure) {
        setErrorMessage(QString::fromStdString(*failure));
    }
    // Needed after a failure too, as the attempt may still have altered the registration.
    refreshStatus();
}

void LoginController::refreshStatus() {
    const auto now = service_.status();
    if (now == status_) {
        return;
    }
    status_ = now;
    emit statusChanged();
}

void LoginController::openSettings() {
    if (!service_.openSettings()) {
        setErrorMessage(QStringLiteral("No file manager could be asked to open the autostart folder."));
    }
}

void LoginController::setErrorMessage(const QString& message) {
    if (message == errorMessage_) {
        return;
    }
    errorMessage_ = message;
    emit errorMessageChanged(errorMessage_);
}

}  // namespace corvantis
