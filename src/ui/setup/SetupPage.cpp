/*
 * Lays out the permission cards, the focus card, the start button with its status line and the
 * fixed help texts, and keeps them in step with the model. Clicks go to AppModel; its signals, and
 * the engine's, come back to slots that read the current values again, so the page holds no copy
 * that could grow old. When the model asks for help on an anchor, showHelp gathers the service's
 * state and the granted flag, has PrivacyHelp write the text and opens it in a dialog.
 */
#include "setup/SetupPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppModel.h"
#include "EventEngine.h"
#include "desktop/DesktopSession.h"
#include "setup/FocusCard.h"
#include "setup/HelpCard.h"
#include "setup/PermissionCard.h"
#include "setup/PrivacyHelp.h"
#include "setup/PrivacyHelpDialog.h"
#include "theme/Theme.h"
#include "widgets/LazyTextSelection.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {

namespace {

const QString k380Title = QStringLiteral("K380: Fn has a hardware boundary");
const QString k380Body = QStringLiteral(
    "Corvantis records only events delivered to Linux. On a K380, Fn and Easy-Switch combinations may be "
    "handled inside the keyboard or by Logitech software. If Diagnostics shows F5 or a media key, record "
    "that event. If nothing appears, this app cannot remap it. Options/Options+ function-key settings may "
    "change what is reported. Apple-style Fn flags are supported when present; proprietary Fn interception "
    "is not.");
const QString conflictsTitle = QStringLiteral("Conflicts & recovery");
// The pause shortcut is written out as plain text here and has to be edited by hand if the real
// one changes.
const QString conflictsBody = QStringLiteral(
    "Rules apply to every keyboard; the event tap does not tell the physical devices apart. Pause "
    "overlapping mappings in keyd, input-remapper, Solaar, or other utilities yourself. Corvantis does not "
    "change their settings. Duplicate enabled triggers in a profile are blocked. Another program that grabs "
    "the keyboard may block events. Emergency pause is Ctrl+Shift+Super+Escape; the tray-icon "
    "Pause also works.");
// Says in short what PrivacyHelp's service steps say at length, so the two should be changed
// together.
const QString installationNote = QStringLiteral(
    "Install the package, or start the source tree with scripts/run.sh: either way the keyboards are read "
    "and "
    "keys typed by the input service, never by a program of your session, and only while your session is "
    "in front and unlocked. No group change and no new login are needed.");

}  // namespace

// The second parameter keeps the signature that ContentView::scrolled() constructs its pages with;
// this page needs only the model.
SetupPage::SetupPage(AppModel& model, ContentView&, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("setupPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    // Both labels of a card run the same request: ask, then open the settings (or the steps here).
    accessibility_ = new PermissionCard(
        QStringLiteral("Typing"), QStringLiteral("Lets the input service replace keys and send shortcuts."),
        model_.accessibility(),
        [this] {
            model_.requestAccessibility();
            model_.openPrivacy(accessibilityAnchor);
        },
        this);
    accessibility_->setObjectName(QStringLiteral("accessibilityCard"));
    inputMonitoring_ = new PermissionCard(
        QStringLiteral("Input service"),
        QStringLiteral("Reads the keyboards for this session, for remapping and key recording."),
        model_.inputMonitoring(),
        [this] {
            model_.requestInputMonitoring();
            model_.openPrivacy(inputMonitoringAnchor);
        },
        this);
    inputMonitoring_->setObjectName(QStringLiteral("inputMonitoringCard"));
    screenRecording_ = new PermissionCard(
        QStringLiteral("Screen Recording"),
        QStringLiteral("Needed only for screenshot-to-clipboard actions."), model_.screenRecording(),
        [this] {
            model_.requestScreenRecording();
            model_.openPrivacy(screenRecordingAnchor);
        },
        this);
    screenRecording_->setObjectName(QStringLiteral("screenRecordingCard"));
    column->addWidget(accessibility_);
    column->addWidget(inputMonitoring_);
    column->addWidget(screenRecording_);
    focus_ = new FocusCard(model_.focus(), this);
    column->addWidget(focus_);
    // Adds 4 to the layout's spacing of 12, here and after the row, to set the start button apart
    // from the cards.
    column->addSpacing(4);
    column->addWidget(buildStartRow());
    column->addSpacing(4);

    auto* k380 = new HelpCard(k380Title, k380Body, this);
    k380->setObjectName(QStringLiteral("k380HelpCard"));
    column->addWidget(k380);
    auto* conflicts = new HelpCard(conflictsTitle, conflictsBody, this);
    conflicts->setObjectName(QStringLiteral("conflictsHelpCard"));
    column->addWidget(conflicts);

    auto* note = new WrappedLabel(installationNote, this);
    note->setObjectName(QStringLiteral("installationNote"));
    Theme::makeCaption(note, Theme::secondaryText);
    column->addWidget(note);
    column->addStretch(1);

    connect(&model_, &AppModel::permissionsChanged, this, &SetupPage::showPermissions);
    // Goes straight to the card, which was given the focus object itself and needs nothing from
    // the page.
    connect(&model_, &AppModel::focusChanged, focus_, &FocusCard::refresh);
    connect(&model_.engine(), &EventEngine::statusChanged, this, &SetupPage::showStatus);
    connect(&model_, &AppModel::privacyHelpRequested, this, &SetupPage::showHelp);
    // Runs last because buildStartRow makes the label it fills. ContentView builds this page on
    // its first visit, so the status set before that has to be read now; the permission cards took
    // their flags in their constructors.
    showStatus();
}

QWidget* SetupPage::buildStartRow() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // PrivacyHelp's steps quote this text to tell the user what to press next, so change it in
    // both places.
    auto* start = new QPushButton(QStringLiteral("권한 다시 확인 · 매핑 시작"), line);
    start->setObjectName(QStringLiteral("startButton"));
    start->setProperty("prominent", true);
    connect(start, &QPushButton::clicked, this, [this] { model_.start(); });
    row->addWidget(start, 0, Qt::AlignVCenter);
    status_ = new WrappedLabel(line);
    status_->setObjectName(QStringLiteral("engineStatusLine"));
    Theme::makeSecondary(status_);
    LazyTextSelection::enable(status_, Qt::TextSelectableByMouse);
    // The stretch of 1 gives the status all the width the button leaves, so a long message has
    // room before it wraps.
    row->addWidget(status_, 1, Qt::AlignVCenter);
    return line;
}

// Asks the model when the help opens instead of a card, so the text fits the flag of that moment.
bool SetupPage::granted(const QString& anchor) const {
    if (anchor == screenRecordingAnchor) {
        return model_.screenRecording();
    }
    return anchor == inputMonitoringAnchor ? model_.inputMonitoring() : model_.accessibility();
}

void SetupPage::showPermissions() {
    // All three are set on each signal; a card whose flag did not change returns at once without
    // repainting.
    accessibility_->setGranted(model_.accessibility());
    inputMonitoring_->setGranted(model_.inputMonitoring());
    screenRecording_->setGranted(model_.screenRecording());
}

void SetupPage::showStatus() {
    status_->setText(model_.engine().status());
}

void SetupPage::showHelp(const QString& anchor) {
    // One help dialog at a time: a new request replaces the one on screen. The pointer is a
    // QPointer, so it is null once a closed dialog has been deleted, and this test then skips the
    // close.
    if (helpDialog_) {
        helpDialog_->close();
    }
    // May be null, which counts as unavailable below. With the input service's anchor, nothing
    // granted and a program outside /usr, that leads to the steps for installing the package or
    // starting from the source tree.
    RemoteRouter* service = model_.platform().tap->remoteRouter();
    helpDialog_ = new PrivacyHelpDialog(
        PrivacyHelp::forAnchor(anchor, PrivacyHelp::runningPrefix(), DesktopSession::current(),
                               service ? service->state() : RemoteRouter::State::unavailable,
                               granted(anchor)),
        window());
    // Each request makes a new dialog, so a closed one deletes itself rather than staying with the
    // main window until exit.
    helpDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // open() makes the dialog modal to its window and returns at once, so the model's signal is
    // not held up until the user closes it, as exec() would do.
    helpDialog_->open();
}

}  // namespace corvantis
