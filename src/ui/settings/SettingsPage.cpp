/*
 * Builds the Settings page and keeps its widgets in step with the store, the login controller and
 * the display controller. The build functions create and connect the widgets. Edits go through
 * Store::modify, and configChanged leads back to the show functions, which redraw from the stored
 * values. The redraws of the steps, the login switch and the name are arranged so that showing a
 * value does not store it again. The input sources take a path of their own: they are asked for
 * when the page is shown, arrive by signal and stay in sources_ for later redraws. Deleting a
 * profile asks first and checks its conditions again on the answer.
 */
#include "settings/SettingsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "AppModel.h"
#include "DisplayController.h"
#include "EventEngine.h"
#include "LoginController.h"
#include "Store.h"
#include "settings/MonitorPicker.h"
#include "settings/SettingsGroup.h"
#include "settings/SourcePicker.h"
#include "shell/ContentView.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"
#include "widgets/DeletionQuestion.h"
#include "widgets/LazyTextSelection.h"
#include "widgets/ShownName.h"
#include "widgets/ToggleSwitch.h"

namespace corvantis {

namespace {

// The limits of the spin box only. A stored step outside them is shown at the nearest limit there,
// while the label beside it prints the stored number.
constexpr std::int64_t minBrightnessStep = 1;
constexpr std::int64_t maxBrightnessStep = 50;

// Adjacent literals are joined with nothing between them, so the space at the end of each piece
// has to stay when a caption is rewrapped.
const QString loginCaption = QStringLiteral(
    "Install the Corvantis package before enabling. Your desktop reopens the saved profile at login through "
    "XDG autostart; keyboard permissions are still required. You can disable this here or in "
    "~/.config/autostart.");
const QString volumeCaption = QStringLiteral(
    "Volume changes the default output via PulseAudio or PipeWire. Some HDMI/DAC outputs have fixed or "
    "read-only "
    "volume.");
const QString sourcesCaption = QStringLiteral(
    "Add both sources in your desktop's keyboard settings, fcitx5 or IBus. Modifier-only rules fire on a "
    "tap; using "
    "the modifier in a chord preserves its behavior.");
const QString monitorCaption = QStringLiteral(
    "The bundled DDC helper uses ddcutil over I²C (i2c-dev). Enable DDC/CI in your Dell monitor's menu. "
    "Cable, adapter, port, HDR mode, and monitor firmware affect support. Built-in laptop panels and "
    "DisplayLink are not supported by this backend. No software dimming is applied automatically. If "
    "unavailable, use the monitor menu or a compatible utility such as ddcui.");

// The label belongs to the parent widget, so callers keep the pointer without deleting it.
QLabel* smallLabel(QWidget* parent, Theme::Role role) {
    auto* label = new QLabel(parent);
    Theme::makeCaption(label, role);
    return label;
}

// Where the slider stands for a stored step; a step beyond the slider's reach pins it to the end.
int sliderPosition(double step) {
    // The slider counts in tenths, so 2.5 becomes 25. Rounding, not truncating, absorbs the small
    // error of the multiplication. A step of 12 gives 120 and is held at 100; a step of 0.04 gives
    // 0 and is raised to 1, the lowest position.
    const long tenths = std::lround(step * 10.0);
    return static_cast<int>(std::clamp<long>(tenths, 1, SettingsPage::volumeSliderSteps));
}

// The profile the name field edits: the selected one, or the first when the selection names none.
std::size_t selectedIndex(const Configuration& config) {
    // The index is also 0 when there are no profiles at all, so a caller must check that the list
    // is not empty before using it.
    const auto found = std::find_if(config.profiles.begin(), config.profiles.end(),
                                    [&](const Profile& p) { return p.id == config.selectedProfile; });
    return found == config.profiles.end() ? 0 : static_cast<std::size_t>(found - config.profiles.begin());
}

}  // namespace

// The build functions come first because they set the widget pointers that the show functions use
// without a null check. The signals are connected next, and since those report changes only, the
// show functions run once at the end to fill in the present state.
SettingsPage::SettingsPage(AppModel& model, ContentView& window, QWidget* parent)
    : QWidget(parent), model_(model), window_(window) {
    setObjectName(QStringLiteral("settingsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addWidget(buildLoginGroup());
    column->addWidget(buildStepsGroup());
    column->addWidget(buildSourcesGroup());
    column->addWidget(buildMonitorGroup());
    column->addWidget(buildFileRow());
    column->addWidget(buildProfileRow());
    column->addStretch(1);

    LoginController& login = model_.login();
    connect(&login, &LoginController::statusChanged, this, &SettingsPage::showLogin);
    connect(&login, &LoginController::errorMessageChanged, this, &SettingsPage::showLogin);
    connect(&model_.store(), &Store::configChanged, this, &SettingsPage::showConfiguration);
    DisplayController& displays = model_.displays();
    // A new display list changes both the picker and the detail lines. The picker depends on the
    // stored display as well, so showConfiguration redraws it too; the detail lines come from the
    // controller alone.
    connect(&displays, &DisplayController::displaysChanged, this, &SettingsPage::showMonitors);
    connect(&displays, &DisplayController::displaysChanged, this, &SettingsPage::showDisplayDetails);
    connect(&displays, &DisplayController::busyChanged, this, &SettingsPage::showScanState);
    connect(&displays, &DisplayController::reportChanged, this, &SettingsPage::showScanState);

    showLogin();
    showConfiguration();
    showDisplayDetails();
    showScanState();
}

QString SettingsPage::volumeText(double step) {
    // "%.1f%%" with printf's exact rounding (a stored 2.25 reads 2.2%) and always a decimal point,
    // whatever the session's numeric locale.
    std::array<char, 64> text{};
    // std::to_chars ignores the locale and writes no terminating zero, so the length of the text
    // is taken from the returned pointer.
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), step, std::chars_format::fixed, 1);
    return QString::fromLatin1(text.data(), written.ptr - text.data()) + QLatin1Char('%');
}

QString SettingsPage::brightnessText(std::int64_t step) {
    return QStringLiteral("Brightness step: %1% of monitor range").arg(step);
}

SettingsGroup* SettingsPage::buildLoginGroup() {
    auto* group = new SettingsGroup(QStringLiteral("자동 실행"), this);
    group->setObjectName(QStringLiteral("loginGroup"));
    QWidget* box = group->box();

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    loginSwitch_ = new ToggleSwitch(box);
    loginSwitch_->setObjectName(QStringLiteral("loginSwitch"));
    loginSwitch_->setAccessibleName(QStringLiteral("Launch at login · 로그인 시 자동 실행"));
    // The click is only a request: the switch is set again from what the controller reports, so it
    // can fall back by itself. showLogin blocks the switch's signals while doing so, otherwise the
    // correction would arrive here as another request.
    connect(loginSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        model_.login().setEnabled(on);
        // A refused change leaves the status as it was and so may send no signal.
        showLogin();
    });
    row->addWidget(loginSwitch_, 0, Qt::AlignVCenter);
    auto* label = new QLabel(QStringLiteral("Launch at login · 로그인 시 자동 실행"), box);
    label->setBuddy(loginSwitch_);
    row->addWidget(label, 1, Qt::AlignVCenter);
    group->body()->addLayout(row);

    loginState_ = new QLabel(box);
    loginState_->setObjectName(QStringLiteral("loginState"));
    Theme::makeSecondary(loginState_);
    group->body()->addWidget(loginState_);
    // The error has a line of its own, which showLogin hides while there is no message.
    loginError_ = smallLabel(box, Theme::red);
    loginError_->setObjectName(QStringLiteral("loginError"));
    LazyTextSelection::enable(loginError_, Qt::TextSelectableByMouse);
    group->body()->addWidget(loginError_);

    auto* open = new QPushButton(QStringLiteral("Open Autostart Folder"), box);
    open->setObjectName(QStringLiteral("openLoginItemsButton"));
    connect(open, &QPushButton::clicked, this, [this] { model_.login().openSettings(); });
    group->body()->addWidget(open, 0, Qt::AlignLeft);
    group->addCaption(loginCaption);
    return group;
}

SettingsGroup* SettingsPage::buildStepsGroup() {
    auto* group = new SettingsGroup(QStringLiteral("음량과 밝기 간격"), this);
    group->setObjectName(QStringLiteral("stepsGroup"));
    QWidget* box = group->box();

    auto* volumeRow = new QHBoxLayout;
    volumeRow->setSpacing(12);
    auto* volumeLabel = new QLabel(QStringLiteral("Volume step"), box);
    volumeRow->addWidget(volumeLabel);
    volume_ = new QSlider(Qt::Horizontal, box);
    volume_->setObjectName(QStringLiteral("volumeSlider"));
    volume_->setAccessibleName(QStringLiteral("Volume step"));
    // The positions are tenths of a percent, 1 to 100 for 0.1% to 10.0%, so a step of zero cannot
    // be chosen here. An arrow key moves by 0.1% and a page key by 1.0%.
    volume_->setRange(1, volumeSliderSteps);
    volume_->setSingleStep(1);
    volume_->setPageStep(10);
    // Read as the percentage the field beside it shows, not as the slider's position in tenths.
    Accessibility::setValueScale(volume_, 10.0, 1, QStringLiteral("%"));
    volumeLabel->setBuddy(volume_);
    connect(volume_, &QSlider::valueChanged, this, &SettingsPage::volumeMoved);
    volumeRow->addWidget(volume_, 1);
    volumeValue_ = new QLabel(box);
    volumeValue_->setObjectName(QStringLiteral("volumeValue"));
    volumeValue_->setFont(Theme::monospace(10));
    // With a fixed width the slider keeps its length when the text grows, as from 9.9% to 10.0%.
    volumeValue_->setFixedWidth(55);
    volumeValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    volumeRow->addWidget(volumeValue_);
    group->body()->addLayout(volumeRow);

    auto* brightnessRow = new QHBoxLayout;
    brightnessRow->setSpacing(12);
    // The label has no text yet, since its text contains the step; showSteps writes it.
    brightnessLabel_ = new QLabel(box);
    brightnessLabel_->setObjectName(QStringLiteral("brightnessLabel"));
    brightnessRow->addWidget(brightnessLabel_);
    brightness_ = new QSpinBox(box);
    brightness_->setObjectName(QStringLiteral("brightnessStepper"));
    brightness_->setAccessibleName(QStringLiteral("Brightness step"));
    brightness_->setRange(static_cast<int>(minBrightnessStep), static_cast<int>(maxBrightnessStep));
    brightness_->setSingleStep(1);
    brightness_->setFixedWidth(64);
    brightnessLabel_->setBuddy(brightness_);
    // valueChanged also fires while a number is being typed, so entering 25 stores 2 and then 25.
    // showSteps blocks this signal when it sets the value from the store.
    connect(brightness_, &QSpinBox::valueChanged, this, [this](int step) {
        model_.store().modify([&](Configuration& config) { config.settings.brightnessStep = step; });
    });
    brightnessRow->addWidget(brightness_);
    brightnessRow->addStretch(1);
    group->body()->addLayout(brightnessRow);
    group->addCaption(volumeCaption);
    return group;
}

SettingsGroup* SettingsPage::buildSourcesGroup() {
    auto* group = new SettingsGroup(QStringLiteral("한국어 ↔ English"), this);
    group->setObjectName(QStringLiteral("sourcesGroup"));
    english_ = new SourcePicker(QStringLiteral("English"), group->box());
    english_->setObjectName(QStringLiteral("englishSourcePicker"));
    // Only the identifier is stored. The name in the menu comes from the source list and is looked
    // up again at each redraw.
    connect(english_, &SourcePicker::chosen, this, [this](const std::string& id) {
        model_.store().modify([&](Configuration& config) { config.settings.englishSource = id; });
    });
    korean_ = new SourcePicker(QStringLiteral("Korean"), group->box());
    korean_->setObjectName(QStringLiteral("koreanSourcePicker"));
    connect(korean_, &SourcePicker::chosen, this, [this](const std::string& id) {
        model_.store().modify([&](Configuration& config) { config.settings.koreanSource = id; });
    });
    sourcesLoading_ = smallLabel(group->box(), Theme::secondaryText);
    sourcesLoading_->setText(QStringLiteral("Loading input sources…"));
    sourcesLoading_->setObjectName(QStringLiteral("sourcesLoading"));
    // Hidden until showSources decides. The constructor reaches it through showConfiguration,
    // before the page can be shown.
    sourcesLoading_->setVisible(false);
    noSources_ = smallLabel(group->box(), Theme::orange);
    noSources_->setObjectName(QStringLiteral("noSourcesLine"));
    noSources_->setText(
        QStringLiteral("No keyboard layout or input method answered. Add an English layout and a Korean "
                       "(Hangul) input method in your desktop's keyboard settings, fcitx5 or IBus."));
    noSources_->setVisible(false);
    // One list serves both pickers, so the page takes it once and hands it to each of them,
    // instead of letting each picker ask for its own.
    connect(&model_.runner(), &ActionRunner::inputSourcesListed, this, &SettingsPage::sourcesListed);
    group->body()->addWidget(english_);
    group->body()->addWidget(korean_);
    group->body()->addWidget(sourcesLoading_);
    group->body()->addWidget(noSources_);
    group->addCaption(sourcesCaption);
    return group;
}

SettingsGroup* SettingsPage::buildMonitorGroup() {
    auto* group = new SettingsGroup(QStringLiteral("외부 모니터 · 하드웨어 밝기"), this);
    group->setObjectName(QStringLiteral("monitorGroup"));
    QWidget* box = group->box();

    auto* scanRow = new QHBoxLayout;
    scanRow->setSpacing(12);
    // The button is made without a caption because both its text and its enabled state depend on a
    // running scan; showScanState sets them.
    scan_ = new QPushButton(box);
    scan_->setObjectName(QStringLiteral("scanButton"));
    connect(scan_, &QPushButton::clicked, this, [this] { model_.displays().scan(); });
    scanRow->addWidget(scan_, 0, Qt::AlignVCenter);
    report_ = smallLabel(box, Theme::secondaryText);
    report_->setObjectName(QStringLiteral("scanReport"));
    LazyTextSelection::enable(report_, Qt::TextSelectableByMouse);
    scanRow->addWidget(report_, 1, Qt::AlignVCenter);
    group->body()->addLayout(scanRow);

    monitor_ = new MonitorPicker(box);
    monitor_->setObjectName(QStringLiteral("monitorPicker"));
    // This stores which monitor is chosen. The detail lines below do not change with it, as they
    // list each detected display and not just the chosen one.
    connect(monitor_, &MonitorPicker::chosen, this, [this](const std::string& id) {
        model_.store().modify([&](Configuration& config) { config.settings.displayID = id; });
    });
    group->body()->addWidget(monitor_);

    // The detail lines sit in a container of their own, so that showDisplayDetails can empty its
    // layout without touching the rest of the group and can hide the block as a whole.
    auto* details = new QWidget(box);
    details->setObjectName(QStringLiteral("displayDetails"));
    details_ = new QVBoxLayout(details);
    details_->setContentsMargins(0, 0, 0, 0);
    details_->setSpacing(8);
    group->body()->addWidget(details);
    group->addCaption(monitorCaption);
    return group;
}

QWidget* SettingsPage::buildFileRow() {
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* line = new QWidget(block);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* exportButton = new QPushButton(QStringLiteral("Export profiles…"), line);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton, &QPushButton::clicked, this, [this] { model_.store().exportProfile(); });
    row->addWidget(exportButton);
    auto* importButton = new QPushButton(QStringLiteral("Import profiles…"), line);
    importButton->setObjectName(QStringLiteral("importButton"));
    connect(importButton, &QPushButton::clicked, this, [this] { model_.store().importProfile(); });
    row->addWidget(importButton);
    row->addStretch(1);
    auto* reveal = new QPushButton(QStringLiteral("Reveal settings file"), line);
    reveal->setObjectName(QStringLiteral("revealButton"));
    connect(reveal, &QPushButton::clicked, this, [this] { model_.revealFile(model_.store().url()); });
    row->addWidget(reveal);
    column->addWidget(line);
    // Where the file is, whether or not a file manager can show it.
    auto* path = smallLabel(block, Theme::secondaryText);
    path->setObjectName(QStringLiteral("settingsFilePath"));
    // The path is read once, when the row is built, and no signal refreshes it.
    path->setText(
        QStringLiteral("Settings file: %1").arg(QString::fromStdString(model_.store().url().string())));
    LazyTextSelection::enable(path, Qt::TextSelectableByMouse);
    column->addWidget(path);
    return block;
}

QWidget* SettingsPage::buildProfileRow() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    profileName_ = new QLineEdit(line);
    // The limit holds for what is typed or pasted as well as for text set by showProfile, which
    // would be cut to this length.
    profileName_->setMaxLength(shownNameLimit);
    profileName_->setObjectName(QStringLiteral("profileNameField"));
    profileName_->setPlaceholderText(QStringLiteral("Profile name"));
    profileName_->setAccessibleName(QStringLiteral("Profile name"));
    // textEdited fires for the user's edits but not for setText, so showProfile can replace the
    // text without a signal blocker and without storing it again. With textChanged each redraw of
    // the name would come back as an edit.
    connect(profileName_, &QLineEdit::textEdited, this, &SettingsPage::nameEdited);
    row->addWidget(profileName_, 1);
    deleteProfile_ = new QPushButton(QStringLiteral("Delete profile"), line);
    deleteProfile_->setObjectName(QStringLiteral("deleteProfileButton"));
    deleteProfile_->setProperty("destructive", true);
    connect(deleteProfile_, &QPushButton::clicked, this, [this] { deleteProfile(); });
    row->addWidget(deleteProfile_);
    return line;
}

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Sources come and go with the desktop's input-method settings; ask again on every visit.
    fetchSources();
}

void SettingsPage::showLogin() {
    LoginController& login = model_.login();
    {
        // Without the blocker, setChecked would emit toggled and the connected lambda would call
        // setEnabled on the controller, though the user touched nothing.
        const QSignalBlocker blocker(loginSwitch_);
        loginSwitch_->setChecked(login.isRequested());
    }
    // Whatever is connected to toggled has not run while signals were blocked, so the repaint is
    // asked for here.
    loginSwitch_->update();
    loginState_->setText(login.statusText());
    loginError_->setText(login.errorMessage());
    loginError_->setVisible(!login.errorMessage().isEmpty());
}

// configChanged does not say what changed, so each part that depends on the configuration is
// redrawn. The login state and the detail lines are left out because they do not come from the
// store.
void SettingsPage::showConfiguration() {
    showSteps();
    showSources();
    showMonitors();
    showProfile();
}

// The texts print the stored numbers, while the slider and the spin box show the nearest position
// they have. A stored volume step of 12.5 puts the slider at its end, 100, and the text reads
// 12.5%. Because signals are blocked, the pinned position is not written back, and 12.5 stays
// stored until the user moves the slider.
void SettingsPage::showSteps() {
    const Settings& settings = model_.store().config().settings;
    {
        const QSignalBlocker blocker(volume_);
        volume_->setValue(sliderPosition(settings.volumeStep));
    }
    volumeValue_->setText(volumeText(settings.volumeStep));
    {
        const QSignalBlocker blocker(brightness_);
        brightness_->setValue(static_cast<int>(settings.brightnessStep));
    }
    brightnessLabel_->setText(brightnessText(settings.brightnessStep));
}

void SettingsPage::fetchSources() {
    // The input-method services may take seconds to answer; the list is asked for on the worker and
    // the pickers are filled when it arrives.
    model_.runner().listInputSources();
    // This has to follow the request, because the loading line is drawn from whether a listing is
    // running. On later visits the pickers keep the previous list and stay usable while the new
    // one is on its way.
    showSources();
}

void SettingsPage::sourcesListed(const std::vector<InputSourceInfo>& sources) {
    // The page keeps its own copy, as the reference is only good for the call. Later configuration
    // changes redraw the pickers from it.
    sources_ = sources;
    showSources();
}

void SettingsPage::showSources() {
    const Settings& settings = model_.store().config().settings;
    // An absent list and an empty list mean different things. Absent means that no answer has come
    // yet, and the pickers show the stored identifiers as loading. Empty means that an answer came
    // with nothing in it.
    if (sources_) {
        english_->showSources(*sources_, settings.englishSource);
        korean_->showSources(*sources_, settings.koreanSource);
    } else {
        english_->showLoading(settings.englishSource);
        korean_->showLoading(settings.koreanSource);
    }
    // This is independent of the branch above: during a repeated listing the old sources and the
    // loading line are visible together.
    sourcesLoading_->setVisible(model_.runner().listingInputSources());
    // The first operand keeps the warning away before the first answer and guards the access to
    // the list.
    noSources_->setVisible(sources_ && sources_->empty());
}

void SettingsPage::showMonitors() {
    monitor_->showDisplays(model_.displays().displays(), model_.store().config().settings.displayID);
}

void SettingsPage::showDisplayDetails() {
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted here. The widget goes first because it is reached through the
    // item. Its labels go with it as its children.
    while (QLayoutItem* item = details_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* parent = details_->parentWidget();
    for (const DetectedDisplay& display : model_.displays().displays()) {
        auto* entry = new QWidget(parent);
        entry->setObjectName(QStringLiteral("displayEntry"));
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* name = new QLabel(display.name, entry);
        name->setObjectName(QStringLiteral("displayName"));
        // The weight is changed on a copy of the label's own font, so family and size stay as they
        // were.
        QFont bold = name->font();
        bold.setWeight(QFont::Bold);
        name->setFont(bold);
        // A display that the picker does not count as readable gets its detail in orange, so the
        // reason stands out from the ordinary details.
        auto* detail =
            smallLabel(entry, MonitorPicker::readable(display) ? Theme::secondaryText : Theme::orange);
        detail->setObjectName(QStringLiteral("displayDetail"));
        detail->setText(display.detail);
        LazyTextSelection::enable(detail, Qt::TextSelectableByMouse);
        lines->addWidget(name);
        lines->addWidget(detail);
        details_->addWidget(entry);
    }
    // With no displays the empty container is hidden, so that it takes no room or spacing in the
    // group.
    details_->parentWidget()->setVisible(!model_.displays().displays().isEmpty());
}

void SettingsPage::showScanState() {
    const DisplayController& displays = model_.displays();
    scan_->setText(displays.busy() ? QStringLiteral("Probing…") : QStringLiteral("Scan monitors"));
    // The button is off while the controller is busy, so a second scan cannot be started from here
    // before the first has ended.
    scan_->setEnabled(!displays.busy());
    report_->setText(displays.report());
}

void SettingsPage::showProfile() {
    const Configuration& config = model_.store().config();
    const QString name = editableName(model_.store().profile().name);
    // Only a change from elsewhere is shown; rewriting the text being typed would move the cursor.
    if (profileName_->text() != name) {
        profileName_->setText(name);
    }
    // One profile has to remain, so the button needs at least two. deleteProfile checks this
    // again, since the list can change while the question is open.
    deleteProfile_->setEnabled(config.profiles.size() >= 2);
}

void SettingsPage::volumeMoved(int tenths) {
    // Dividing by 10.0 keeps the fraction: position 25 gives 2.5, where an integer division would
    // give 2. When the store reports the change, sliderPosition turns 2.5 back into 25, so the
    // slider stays where the user put it.
    const double step = tenths / 10.0;
    model_.store().modify([&](Configuration& config) { config.settings.volumeStep = step; });
}

// Runs for each edit of the text, so the name is stored as it is typed and there is no separate
// step to confirm it.
void SettingsPage::nameEdited(const QString& text) {
    const std::string name = text.toStdString();
    model_.store().modify([&](Configuration& config) {
        // selectedIndex answers 0 for an empty list too, so the list is checked before it is
        // indexed. The index is worked out on the configuration being changed, not taken from an
        // earlier look at it.
        if (!config.profiles.empty()) {
            config.profiles[selectedIndex(config)].name = name;
        }
    });
}

namespace {

QString profileDeletionText(const Profile& profile) {
    // The name is put into its own literal and then joined to the rest. The rule count is filled
    // in separately, so a name that contains %1 is left as it is.
    const QString name = QStringLiteral("“%1”").arg(shownName(profile.name));
    const std::size_t rules = profile.rules.size();
    // No rules, one rule and several rules need different wording. With 3 rules the text ends in
    // “and its 3 rules will be deleted. This cannot be undone.”
    if (rules == 0) {
        return name + QStringLiteral(" will be deleted. It holds no rules.");
    }
    return name +
           (rules == 1 ? QStringLiteral(" and its rule will be deleted.")
                       : QStringLiteral(" and its %1 rules will be deleted.").arg(rules)) +
           QStringLiteral(" This cannot be undone.");
}

}  // namespace

void SettingsPage::deleteProfile() {
    model_.engine().cancelRecord();
    // The profile is the one shown when the button was pressed, whatever is selected by the answer.
    const Profile doomed = model_.store().profile();
    const DeletionQuestion question{QStringLiteral("Delete profile?"), profileDeletionText(doomed),
                                    QStringLiteral("Cancel"), QStringLiteral("Delete")};
    question.ask(this, [this, id = doomed.id] { deleteProfile(id); });
}

void SettingsPage::deleteProfile(const Uuid& doomed) {
    // Repeated from the asking step, because time has passed since then and a recording may have
    // begun in between.
    model_.engine().cancelRecord();
    const auto& profiles = model_.store().config().profiles;
    // The profile may have gone before the answer came. Returning here leaves the selection and
    // the editor untouched.
    if (std::none_of(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id == doomed; })) {
        return;
    }
    // Finds the first profile that will survive. With A, B and C, deleting A finds B, and deleting
    // C finds A. If there is none, the doomed profile is the last one and is kept.
    const auto remaining =
        std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id != doomed; });
    if (remaining == profiles.end()) {
        return;
    }
    // The identifier is copied because the iterator points into the store's own list, which the
    // changes below may alter.
    const Uuid next = remaining->id;
    // The selection moves before the profile is erased, in a change of its own. In the other
    // order, whoever listens to the store would meet a selection that names no profile.
    model_.store().modify([&](Configuration& config) { config.selectedProfile = next; });
    model_.store().modify([&](Configuration& config) {
        std::erase_if(config.profiles, [&](const Profile& p) { return p.id == doomed; });
    });
    window_.closeEditor();
}

}  // namespace corvantis
