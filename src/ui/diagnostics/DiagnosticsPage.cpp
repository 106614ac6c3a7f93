#include "diagnostics/DiagnosticsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "AppModel.h"
#include "EventEngine.h"
#include "diagnostics/EventListModel.h"
#include "diagnostics/EventListView.h"
#include "diagnostics/ModifierLayoutLine.h"
#include "theme/PermissionSymbols.h"
#include "theme/Theme.h"
#include "widgets/Card.h"
#include "widgets/LazyTextSelection.h"
#include "widgets/ToggleSwitch.h"

namespace corvantis {

namespace {

const QString explanation = QStringLiteral(
    "Monitoring shows key codes and modifier flags, including typed letters. It is off by default, stays in "
    "memory, and is never uploaded or saved. Events from this app are excluded.");
const QString note = QStringLiteral(
    "No kernel driver of its own is installed. System-reserved shortcuts, firmware-only Fn, keys another "
    "program grabs, and power keys may be unavailable. Do not record passwords.");
const QString tapSymbol = QStringLiteral("dot.radiowaves.left.and.right");

void makeSmall(QLabel* label) {
    QFont font = label->font();
    font.setPointSizeF(9);
    label->setFont(font);
}

}  // namespace

DiagnosticsPage::DiagnosticsPage(AppModel& model, ContentView&, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("diagnosticsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    column->addWidget(buildControlRow());

    auto* explain = new QLabel(explanation, this);
    explain->setObjectName(QStringLiteral("monitorExplanation"));
    Theme::makeSecondary(explain);
    column->addWidget(explain);
    column->addWidget(buildStateLine());

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("engineStatusLine"));
    status_->setWordWrap(true);
    LazyTextSelection::enable(status_, Qt::TextSelectableByMouse);
    column->addWidget(status_);

    devices_ = new QLabel(this);
    devices_->setObjectName(QStringLiteral("inputDeviceList"));
    devices_->setWordWrap(true);
    LazyTextSelection::enable(devices_, Qt::TextSelectableByMouse);
    Theme::makeCaption(devices_, Theme::secondaryText);
    column->addWidget(devices_);

    column->addWidget(buildEventBox(), 1);

    // Which keys are modifiers on this desktop: what the tap reports in the flags above.
    if (ModifierLayout* layout = model_.platform().modifierLayout.get())
        column->addWidget(new ModifierLayoutLine(*layout, this));

    auto* noteLabel = new QLabel(note, this);
    noteLabel->setObjectName(QStringLiteral("monitorNote"));
    Theme::makeCaption(noteLabel, Theme::secondaryText);
    column->addWidget(noteLabel);

    EventEngine& engine = model_.engine();
    connect(&engine, &EventEngine::monitoringChanged, this, &DiagnosticsPage::showMonitoring);
    connect(&engine, &EventEngine::eventsChanged, this, &DiagnosticsPage::showEvents);
    connect(&engine, &EventEngine::runningChanged, this, &DiagnosticsPage::showTap);
    connect(&engine, &EventEngine::runningChanged, this, &DiagnosticsPage::showEmpty);
    connect(&engine, &EventEngine::statusChanged, this, &DiagnosticsPage::showEmpty);
    // The input service sends its list a moment after it is asked for; nodes come and go with what
    // the service can do, which the permissions follow.
    if (InputDeviceInventory* inventory = model_.platform().inputDevices.get()) {
        inventory->onChanged([page = QPointer<DiagnosticsPage>(this)] {
            if (page)
                page->showDevices();
        });
    }
    connect(&engine, &EventEngine::runningChanged, this, &DiagnosticsPage::showDevices);
    connect(&model_, &AppModel::permissionsChanged, this, &DiagnosticsPage::showDevices);
    connect(&engine, &EventEngine::statusChanged, this, &DiagnosticsPage::showStatus);
    connect(&model_, &AppModel::permissionsChanged, this, &DiagnosticsPage::showSecureInput);
    connect(&engine, &EventEngine::runningChanged, this, &DiagnosticsPage::showSecureInput);
    Theme::follow(this, [this] { showSecureInput(); });
    showMonitoring();
    showEvents();
    showTap();
    showSecureInput();
    showStatus();
}

QWidget* DiagnosticsPage::buildControlRow() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    monitorSwitch_ = new ToggleSwitch(line);
    monitorSwitch_->setObjectName(QStringLiteral("monitorSwitch"));
    monitorSwitch_->setAccessibleName(QStringLiteral("Live event monitor"));
    connect(monitorSwitch_, &ToggleSwitch::toggled, this,
            [this](bool on) { model_.engine().setMonitoring(on); });
    row->addWidget(monitorSwitch_, 0, Qt::AlignVCenter);
    auto* label = new QLabel(QStringLiteral("Live event monitor"), line);
    label->setObjectName(QStringLiteral("monitorLabel"));
    label->setBuddy(monitorSwitch_);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Clear"), line);
    clear->setObjectName(QStringLiteral("clearEventsButton"));
    connect(clear, &QPushButton::clicked, this, [this] { model_.engine().setEvents({}); });
    row->addWidget(clear, 0, Qt::AlignVCenter);
    return line;
}

QWidget* DiagnosticsPage::buildStateLine() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* tapLabel = new QHBoxLayout;
    tapLabel->setSpacing(6);
    tapIcon_ = new QLabel(line);
    auto paintTapIcon = [this] {
        tapIcon_->setPixmap(PermissionSymbols::pixmap(tapSymbol, Theme::primaryText(), 15));
    };
    paintTapIcon();
    Theme::follow(tapIcon_, paintTapIcon);
    tapLabel->addWidget(tapIcon_, 0, Qt::AlignVCenter);
    tap_ = new QLabel(line);
    tap_->setObjectName(QStringLiteral("tapState"));
    makeSmall(tap_);
    tapLabel->addWidget(tap_, 0, Qt::AlignVCenter);
    row->addLayout(tapLabel);
    secureInput_ = new QLabel(line);
    secureInput_->setObjectName(QStringLiteral("secureInputState"));
    makeSmall(secureInput_);
    row->addWidget(secureInput_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

QWidget* DiagnosticsPage::buildEventBox() {
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("eventBox"));
    card->setFill(Theme::surface);
    card->setRadius(10);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(18, 18, 18, 18);
    box_ = new QStackedWidget(card);
    empty_ = new QLabel(emptyText, box_);
    empty_->setObjectName(QStringLiteral("emptyEventsText"));
    empty_->setFont(Theme::monospace(12));
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Theme::makeSecondary(empty_);
    list_ = new EventListView(box_);
    list_->setObjectName(QStringLiteral("eventList"));
    box_->addWidget(empty_);
    box_->addWidget(list_);
    inner->addWidget(box_);
    return card;
}

void DiagnosticsPage::showMonitoring() {
    const QSignalBlocker blocker(monitorSwitch_);
    monitorSwitch_->setChecked(model_.engine().monitoring());
    monitorSwitch_->update();
}

QString DiagnosticsPage::noTapText(const QString& status) {
    return QStringLiteral(
               "No key reaches the monitor while the keyboard tap is stopped, so an empty list says nothing "
               "about your keys.\nWhy it is stopped: %1")
        .arg(status);
}

void DiagnosticsPage::showEvents() {
    const QStringList& lines = model_.engine().events();
    list_->lines()->setLines(lines);
    box_->setCurrentWidget(lines.isEmpty() ? static_cast<QWidget*>(empty_) : list_);
    showEmpty();
}

void DiagnosticsPage::showEmpty() {
    const EventEngine& engine = model_.engine();
    empty_->setText(engine.running() ? emptyText : noTapText(engine.status()));
}

void DiagnosticsPage::showTap() {
    tap_->setText(model_.engine().running() ? QStringLiteral("Tap running") : QStringLiteral("Tap stopped"));
}

void DiagnosticsPage::showSecureInput() {
    const bool on = model_.secureInput();
    // Only a tap that tries to grab can find a keyboard held by someone else.
    const QString none =
        model_.engine().running()
            ? QStringLiteral("Keyboard grab by another program: none seen")
            : QStringLiteral("Keyboard grab by another program: not known while the tap is stopped");
    secureInput_->setText(on ? QStringLiteral("Another program grabs the keyboard · events may be blocked")
                             : none);
    secureInput_->setStyleSheet(
        QStringLiteral("color: %1;").arg(Theme::css(on ? Theme::orange() : Theme::secondaryText())));
}

void DiagnosticsPage::showStatus() {
    status_->setText(model_.engine().status());
}

QString DiagnosticsPage::deviceLine(const InputDeviceStatus& device) {
    const QString detail = QString::fromStdString(device.detail);
    QString state;
    switch (device.state) {
        case InputDeviceStatus::State::remapped:
            state = detail.isEmpty() ? QStringLiteral("grabbed and remapped")
                                     : QStringLiteral("grabbed and remapped; %1").arg(detail);
            break;
        case InputDeviceStatus::State::untouched:
            state = QStringLiteral("passed through untouched: %1").arg(detail);
            break;
        case InputDeviceStatus::State::unreadable:
            state = QStringLiteral("unreadable: %1").arg(detail);
            break;
    }
    const QString node = QString::fromStdString(std::filesystem::path(device.node).filename().string());
    const QString name =
        device.name.empty() ? QStringLiteral("(unknown)") : QString::fromStdString(device.name);
    return QStringLiteral("%1 · %2 — %3").arg(node, name, state);
}

void DiagnosticsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showDevices();
}

// Reading the list opens every node, so only a page on screen asks for it.
void DiagnosticsPage::showDevices() {
    const auto* inventory = model_.platform().inputDevices.get();
    if (!isVisible() || !inventory)
        return;
    QStringList lines{QStringLiteral("Input devices")};
    for (const auto& device : inventory->devices())
        lines.append(deviceLine(device));
    if (lines.size() == 1)
        lines.append(QStringLiteral("No input device found."));
    devices_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace corvantis
