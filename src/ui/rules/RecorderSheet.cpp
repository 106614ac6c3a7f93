/*
 * Builds a modal sheet that turns a key press or a click on a drawn keyboard into one draft
 * trigger, and hands that draft to a callback once the user confirms. A capture comes from the
 * engine through begin() and received(), a click through addKeyCap() and pick(), and both end in
 * setDraft(). The draft, the chip modifiers, the chosen tab and the message are the shared state;
 * redraw() copies them into the widgets, so a change to them has to be followed by redraw().
 * Showing the sheet starts a recording, and hiding, destroying or applying it cancels one.
 */
#include "rules/RecorderSheet.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "rules/KeyCap.h"
#include "rules/KeyGroup.h"
#include "rules/KeyboardLayout.h"
#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"
#include "widgets/Card.h"
#include "widgets/Divider.h"
#include "widgets/IconText.h"

namespace corvantis {

namespace {

// The width is fixed, which lets buildGrid() work out its column count once from these numbers
// instead of reacting to resizes.
constexpr int sheetWidth = 750;
constexpr int sheetMargin = 24;
constexpr int gridMinimumColumn = 136;
constexpr int gridSpacing = 7;

// A code without an entry in the name table is shown as its decimal number, so a cap does not end
// up blank: an unnamed code 200 would read 200.
QString keyTitle(std::int64_t code) {
    const auto& names = Trigger::keyNames();
    auto found = names.find(code);
    return found == names.end() ? QString::number(code) : QString::fromStdString(found->second);
}

// Key labels in a monospaced face, the Korean waiting texts in the text face. Set through the style
// sheet: a plain setFont() after polishing does not stick on styled labels.
QString statusStyle(const QColor& colour, bool monospaced) {
    // All three values go into one arg() call, so a percent sign inside an inserted value is not
    // taken for a further placeholder.
    return QStringLiteral("color: %1; font-weight: 600; font-family: %2; font-size: %3pt;")
        .arg(Theme::css(colour),
             monospaced ? QStringLiteral("'DejaVu Sans Mono', monospace") : Theme::cssTextFamilies(),
             monospaced ? QStringLiteral("20") : QStringLiteral("17"));
}

QLabel* boldCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    Theme::makeHeadline(label, 10);
    return label;
}

QLabel* secondary(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    Theme::makeSecondary(label);
    return label;
}

}  // namespace

// The engine is held in a QPointer because it may be destroyed before the sheet; later uses check
// for that. Nothing is recorded yet, since showEvent() starts the first recording. The callback
// stays in onSet_ until apply() takes it out.
RecorderSheet::RecorderSheet(EventEngine& engine, bool targetOnly, SetHandler onSet, QWidget* parent)
    : QDialog(parent), engine_(&engine), targetOnly_(targetOnly), onSet_(std::move(onSet)) {
    setObjectName(QStringLiteral("recorderSheet"));
    setWindowTitle(targetOnly_ ? QStringLiteral("실행할 단축키 설정")
                               : QStringLiteral("어떤 키를 바꿀까요?"));
    setModal(true);
    setFixedWidth(sheetWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sheetMargin, 20, sheetMargin, 18);
    column->setSpacing(14);
    column->addWidget(buildHeader());
    column->addWidget(buildTabPicker());
    column->addWidget(buildStatusPanel());

    // Only the current tab takes room, so the sheet is as tall as what it shows.
    pressTab_ = buildPressTab();
    pickTab_ = buildPickTab();
    column->addWidget(pressTab_);
    column->addWidget(pickTab_);
    // Matches tab_, which starts at 0; later changes of tab go through redraw().
    pickTab_->hide();

    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    Theme::makeCaption(messageLabel_, Theme::red);
    column->addWidget(messageLabel_);
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(buildFooter());

    connect(&engine, &EventEngine::recordingChanged, this, &RecorderSheet::redraw);
    connect(&engine, &EventEngine::runningChanged, this, &RecorderSheet::redraw);
    Theme::follow(this, [this] { redraw(); });
    // Touches widgets from the status panel, both tabs, the message label and the footer, so it
    // can run only after all of them are built. Moving it up would dereference null pointers.
    redraw();
}

// A hide done by the base class destructor no longer reaches hideEvent() of this class, so a sheet
// deleted while visible has to cancel here. Members and child widgets still exist at this point,
// so a redraw() set off by the cancel finds them.
RecorderSheet::~RecorderSheet() {
    stopRecording();
}

QWidget* RecorderSheet::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(
        targetOnly_ ? QStringLiteral("실행할 단축키 설정") : QStringLiteral("어떤 키를 바꿀까요?"), header);
    title->setObjectName(QStringLiteral("sheetTitle"));
    Theme::makeHeadline(title, 16);
    texts->addWidget(title);
    texts->addWidget(
        secondary(QStringLiteral("키를 누르거나 화면에서 선택한 뒤 ‘이 키로 설정’을 누르세요."), header));
    row->addLayout(texts, 1);

    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(QStringLiteral("기록 창 닫기"));
    close->setToolTip(QStringLiteral("기록 창 닫기"));
    Theme::setIcon(close, QStringLiteral("xmark"), Theme::secondaryText);
    close->setIconSize(QSize(14, 14));
    close->setFixedSize(30, 30);
    // A push button in a QDialog is auto-default unless told otherwise, so Enter could click it,
    // and here that would close the sheet.
    close->setAutoDefault(false);
    auto styleClose = [close] {
        close->setStyleSheet(
            QStringLiteral("QPushButton { border-radius: 15px; padding: 0; background: %1; border: none; }"
                           "QPushButton:hover { background: %2; }"
                           "QPushButton:focus { border: 2px solid %3; }")
                .arg(Theme::css(Theme::controlBackground()), Theme::css(Theme::surfacePressed()),
                     Theme::css(Theme::accent())));
    };
    // The colours are baked into the style string, so a new theme needs a new string. The lambda
    // runs once for the first look and is then handed to Theme::follow for the later ones.
    styleClose();
    Theme::follow(close, styleClose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

QWidget* RecorderSheet::buildTabPicker() {
    auto* picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("inputMethodPicker"));
    picker->setAccessibleName(QStringLiteral("입력 방법"));
    // Two tabs, one of them chosen, rather than two independent toggles.
    Accessibility::setRole(picker, QAccessible::PageTabList);
    auto* row = new QHBoxLayout(picker);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("입력 방법"), picker);
    Theme::makeSecondary(caption);
    caption->setWordWrap(false);
    row->addWidget(caption);
    row->addSpacing(12);

    pressSegment_ = new QPushButton(QStringLiteral("직접 누르기"), picker);
    pressSegment_->setObjectName(QStringLiteral("pressTabButton"));
    pressSegment_->setProperty("segment", QStringLiteral("left"));
    pickSegment_ = new QPushButton(QStringLiteral("화면에서 선택"), picker);
    pickSegment_->setObjectName(QStringLiteral("pickTabButton"));
    pickSegment_->setProperty("segment", QStringLiteral("right"));
    // A QButtonGroup is exclusive by default: checking one segment unchecks the other, and
    // clicking the checked one leaves it checked.
    auto* group = new QButtonGroup(picker);
    for (QPushButton* segment : {pressSegment_, pickSegment_}) {
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        Accessibility::setRole(segment, QAccessible::PageTab);
        group->addButton(segment);
        row->addWidget(segment);
    }
    pressSegment_->setChecked(true);
    // clicked is emitted for clicks but not for setChecked(), so redraw() can set the segments
    // without coming back into setTab().
    connect(pressSegment_, &QPushButton::clicked, this, [this] { setTab(0); });
    connect(pickSegment_, &QPushButton::clicked, this, [this] { setTab(1); });
    row->addStretch(1);
    return picker;
}

QWidget* RecorderSheet::buildStatusPanel() {
    auto* panel = new Card(this);
    panel->setObjectName(QStringLiteral("statusPanel"));
    panel->setFill(Theme::controlBackground);
    panel->setRadius(12);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(4);
    statusLabel_ = new QLabel(panel);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setFont(Theme::monospace(20, QFont::DemiBold));
    statusLabel_->setWordWrap(true);
    statusLabel_->setAlignment(Qt::AlignCenter);
    // Room for two lines plus 4 pixels, so a long trigger label can wrap once. The metrics are
    // taken from the label's own font, so the font has to be set before this line.
    statusLabel_->setMaximumHeight(QFontMetrics(statusLabel_->font()).lineSpacing() * 2 + 4);
    detailLabel_ = new QLabel(panel);
    detailLabel_->setObjectName(QStringLiteral("detailLabel"));
    detailLabel_->setFont(Theme::monospace(9));
    detailLabel_->setAlignment(Qt::AlignCenter);
    Theme::setTextColour(detailLabel_, Theme::secondaryText);
    detailLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(statusLabel_);
    column->addWidget(detailLabel_);
    panel->setMinimumHeight(86);
    return panel;
}

QWidget* RecorderSheet::buildPressTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("pressTab"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    headline_ = new IconText(QStringLiteral("record.circle"), QString(), Theme::red, tab);
    headline_->setObjectName(QStringLiteral("recordHeadline"));
    headline_->setBold(true);
    column->addWidget(headline_);
    column->addWidget(
        secondary(QStringLiteral("오른쪽 Alt/Super 등 보조키 하나를 지정하려면 혼자 눌렀다 놓으세요. "
                                 "조합키는 함께 누르세요. Escape는 기록을 취소합니다."),
                  tab));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Created without a caption; redraw() picks one depending on whether a recording is running.
    restartButton_ = new QPushButton(tab);
    restartButton_->setObjectName(QStringLiteral("restartButton"));
    Theme::setIcon(restartButton_, QStringLiteral("arrow.clockwise"), Theme::primaryText);
    restartButton_->setAutoDefault(false);
    connect(restartButton_, &QPushButton::clicked, this, &RecorderSheet::begin);
    auto* pickOnScreen = new QPushButton(QStringLiteral("화면에서 키 선택"), tab);
    pickOnScreen->setObjectName(QStringLiteral("pickOnScreenButton"));
    Theme::setIcon(pickOnScreen, QStringLiteral("keyboard"), Theme::primaryText);
    pickOnScreen->setAutoDefault(false);
    connect(pickOnScreen, &QPushButton::clicked, this, [this] { setTab(1); });
    buttons->addWidget(restartButton_);
    buttons->addWidget(pickOnScreen);
    buttons->addStretch(1);
    column->addLayout(buttons);

    noTapLine_ = new IconText(
        QStringLiteral("info.circle.fill"),
        QStringLiteral("전역 권한 없이 앱 창 안에서 기록 중입니다. 실제 매핑에는 손쉬운 사용과 입력 "
                       "모니터링 권한이 필요합니다."),
        Theme::orange, tab);
    noTapLine_->setObjectName(QStringLiteral("noTapLine"));
    column->addWidget(noTapLine_);

    auto* k380 = new QLabel(
        QStringLiteral("K380의 펌웨어 전용 Fn/Easy-Switch는 Linux에 전달되지 않을 수 있습니다. 이 경우 "
                       "화면에서 F키를 고를 수 있어도 물리 키가 그 이벤트를 보내야 작동합니다."),
        tab);
    Theme::makeCaption(k380, Theme::secondaryText);
    column->addWidget(k380);
    column->addStretch(1);
    return tab;
}

QWidget* RecorderSheet::buildPickTab() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pickTab"));
    // The tab keeps this height and scrolls inside it, so the sections below the keyboard do not
    // make the sheet taller.
    scroll->setFixedHeight(300);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 4);
    column->setSpacing(8);

    column->addWidget(boldCaption(QStringLiteral("조합키 옵션"), content));
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(6);
    for (const auto& chip : KeyboardLayout::chips()) {
        auto* button = new QPushButton(QString::fromUtf8(chip.name), content);
        button->setObjectName(QStringLiteral("chip_%1").arg(chip.mask, 0, 16));
        button->setProperty("chip", true);
        // redraw() reads this property back with toULongLong() to decide whether the chip is
        // checked. The object name carries the same mask in hexadecimal, so a mask of 256 gives
        // chip_100.
        button->setProperty("mask", QVariant::fromValue<qulonglong>(chip.mask));
        button->setCheckable(true);
        button->setAutoDefault(false);
        const std::uint64_t mask = chip.mask;
        // The click has already flipped the button by itself. toggleChip() ends in a redraw that
        // sets the checked state again from modifiers_, so that field has the last word.
        connect(button, &QPushButton::clicked, this, [this, mask] { toggleChip(mask); });
        chips_.push_back(button);
        chipRow->addWidget(button);
    }
    chipRow->addStretch(1);
    column->addLayout(chipRow);
    column->addSpacing(4);

    auto* keyboard = new QWidget(content);
    keyboard->setObjectName(QStringLiteral("onScreenKeyboard"));
    auto* rows = new QVBoxLayout(keyboard);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    // One Tab stop for the whole keyboard; the arrows move across it.
    auto* keys = new KeyGroup(keyboard);
    for (const auto& codes : KeyboardLayout::rows()) {
        rows->addWidget(buildKeyRow(codes, *keys));
    }
    column->addWidget(keyboard);

    // In target-only mode the draft must be of kind key. received() refuses other kinds for
    // captures, but pick() takes what it is given, so leaving these two sections out is what keeps
    // the rule for clicks.
    if (!targetOnly_) {
        auto* taps = new QWidget(content);
        taps->setObjectName(QStringLiteral("modifierTapSection"));
        auto* tapColumn = new QVBoxLayout(taps);
        tapColumn->setContentsMargins(0, 8, 0, 0);
        tapColumn->setSpacing(8);
        tapColumn->addWidget(boldCaption(QStringLiteral("보조키 단독 탭 · 좌우 구분"), taps));
        std::vector<KeyCap*> tapCaps;
        for (std::int64_t code : KeyboardLayout::modifierTaps()) {
            // A lone tap carries no modifiers, hence the 0. These caps go to fixedKeys_ rather
            // than rowKeys_, so toggleChip() leaves their triggers alone while redraw() still
            // highlights them.
            const Trigger trigger(code == 61 ? Trigger::Kind::rightOption : Trigger::Kind::modifier, code, 0);
            KeyCap* cap = addKeyCap(trigger, keyTitle(code), taps);
            cap->setObjectName(QStringLiteral("tap_%1").arg(code));
            fixedKeys_.push_back(cap);
            tapCaps.push_back(cap);
        }
        tapColumn->addWidget(buildGrid(tapCaps));
        column->addWidget(taps);

        auto* media = new QWidget(content);
        media->setObjectName(QStringLiteral("mediaSection"));
        auto* mediaColumn = new QVBoxLayout(media);
        mediaColumn->setContentsMargins(0, 8, 0, 0);
        mediaColumn->setSpacing(8);
        mediaColumn->addWidget(
            boldCaption(QStringLiteral("미디어 키 · 키보드가 해당 이벤트를 보내야 작동합니다"), media));
        std::vector<KeyCap*> mediaCaps;
        for (std::int64_t code : KeyboardLayout::mediaKeys()) {
            const Trigger trigger(Trigger::Kind::media, code, 0);
            KeyCap* cap = addKeyCap(trigger, QString::fromStdString(trigger.label()), media);
            cap->setObjectName(QStringLiteral("media_%1").arg(code));
            mediaCaps.push_back(cap);
            // Media keys can be combined with the chips, so they join the keyboard caps in the
            // list that toggleChip() rewrites.
            rowKeys_.push_back(cap);
        }
        mediaColumn->addWidget(buildGrid(mediaCaps));
        column->addWidget(media);
    }
    column->addStretch(1);
    // Handed over after its layout is filled; from here on the scroll area owns the content.
    scroll->setWidget(content);
    return scroll;
}

// The click handler asks the cap for its trigger at the moment of the click instead of capturing
// the one passed in. toggleChip() replaces the triggers of existing caps, so a captured copy would
// miss the modifiers chosen since.
KeyCap* RecorderSheet::addKeyCap(const Trigger& trigger, const QString& title, QWidget* parent) {
    auto* cap = new KeyCap(trigger, title, parent);
    connect(cap, &KeyCap::clicked, this, [this, cap] { pick(cap->trigger()); });
    return cap;
}

// The row is created without a parent and gets one when buildPickTab() adds it to the keyboard's
// layout. Its caps go into rowKeys_ for the chips and the highlight, and into the group as one
// row, so the calls must follow the visual order of the rows.
QWidget* RecorderSheet::buildKeyRow(const std::vector<std::int64_t>& codes, KeyGroup& group) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    std::vector<KeyCap*> caps;
    for (std::int64_t code : codes) {
        KeyCap* cap = addKeyCap(Trigger(Trigger::Kind::key, code, modifiers_), keyTitle(code), row);
        cap->setObjectName(QStringLiteral("key_%1").arg(code));
        rowKeys_.push_back(cap);
        caps.push_back(cap);
        // Every title fits; the space bar gets room like on a real keyboard.
        cap->setMinimumWidth(std::max(38, cap->fontMetrics().horizontalAdvance(cap->text()) + 18));
        layout->addWidget(cap, code == 49 ? 4 : 1);
    }
    group.addRow(caps);
    return row;
}

// Lays the caps out left to right, top to bottom, and moves them from the section they were
// created in to the new grid. Like a key row, the grid has no parent until the caller adds it to a
// layout.
QWidget* RecorderSheet::buildGrid(const std::vector<KeyCap*>& caps) {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gridSpacing);
    // The sheet has a fixed width, so the adaptive column count is fixed too.
    const int available = sheetWidth - 2 * sheetMargin - 14;
    // Here available is 750 - 48 - 14 = 688. A row of n columns has only n - 1 gaps, so one gap is
    // added to the width before dividing: 695 / 143 gives 4 columns. Five would need 5 * 136 + 4 *
    // 7 = 708 pixels. The lower bound of 1 keeps the divisions below from dividing by zero if the
    // constants change.
    const int columns = std::max(1, (available + gridSpacing) / (gridMinimumColumn + gridSpacing));
    // Each grid is one Tab stop too, walked with the arrows.
    auto* group = new KeyGroup(grid);
    std::vector<KeyCap*> row;
    for (std::size_t i = 0; i < caps.size(); ++i) {
        caps[i]->setParent(grid);
        layout->addWidget(caps[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        row.push_back(caps[i]);
        // A row is registered when it is full or when the caps run out. Six caps give a row of
        // four and a row of two; without the second test the last two would never reach the group.
        if (static_cast<int>(row.size()) == columns || i + 1 == caps.size()) {
            group->addRow(row);
            row.clear();
        }
    }
    // Set for empty columns too, so a grid with fewer keys than columns keeps the same column
    // widths as a full one.
    for (int c = 0; c < columns; ++c) {
        layout->setColumnStretch(c, 1);
        layout->setColumnMinimumWidth(c, gridMinimumColumn);
    }
    return grid;
}

QWidget* RecorderSheet::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* note = new QLabel(QStringLiteral("선택만으로 기존 규칙은 바뀌지 않습니다."), footer);
    Theme::makeCaption(note, Theme::secondaryText);
    row->addWidget(note, 1);
    auto* cancel = new QPushButton(QStringLiteral("취소"), footer);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setButton_ = new QPushButton(QStringLiteral("이 키로 설정"), footer);
    setButton_->setObjectName(QStringLiteral("setButton"));
    setButton_->setProperty("prominent", true);
    setButton_->setAutoDefault(false);
    connect(setButton_, &QPushButton::clicked, this, &RecorderSheet::apply);
    row->addWidget(cancel);
    row->addWidget(setButton_);
    return footer;
}

// Spontaneous events come from the window system, for example when a minimised window is restored.
// Only a show made by the program starts a recording, so such an event does not restart one that
// is under way.
void RecorderSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        begin();
    }
}

void RecorderSheet::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) {
        stopRecording();
    }
}

// Called without asking whether a recording is running, from each path that ends one. The check
// covers an engine that was destroyed before the sheet.
void RecorderSheet::stopRecording() {
    if (engine_) {
        engine_->cancelRecord();
    }
}

// Keeps the current draft: an earlier choice stays on show and can still be applied until a new
// capture replaces it. Without an engine only the message is cleared.
void RecorderSheet::begin() {
    setMessage(QString());
    if (!engine_) {
        return;
    }
    // The engine holds the callback and may outlive the sheet, so the callback carries a guarded
    // pointer instead of this and does nothing once the sheet is gone.
    QPointer<RecorderSheet> self(this);
    engine_->record([self](const Trigger& trigger) {
        if (self) {
            self->received(trigger);
        }
    });
    redraw();
}

// A refused capture leaves the previous draft in place and only sets the message. An accepted one
// need not clear the message, because begin() did so before the recording started.
void RecorderSheet::received(const Trigger& trigger) {
    if (targetOnly_ && trigger.kind != Trigger::Kind::key) {
        setMessage(QStringLiteral("실행할 단축키는 일반 키 또는 조합키로 지정하세요."));
        return;
    }
    setDraft(trigger);
}

// The recording is cancelled first, so a key pressed after the click does not replace the clicked
// one.
void RecorderSheet::pick(const Trigger& trigger) {
    stopRecording();
    setDraft(trigger);
    setMessage(QString());
}

void RecorderSheet::toggleChip(std::uint64_t mask) {
    // Flips only the bits of this chip: from 0, a mask of 4 gives 4, a second click gives 0 again.
    // The chips stay independent as long as their masks share no bit.
    modifiers_ ^= mask;
    // The caps are updated before the draft, so the redraw below compares it with triggers that
    // already carry the new modifiers and the highlight stays on the chosen key.
    for (KeyCap* cap : rowKeys_) {
        Trigger trigger = cap->trigger();
        trigger.modifiers = modifiers_;
        cap->setTrigger(trigger);
    }
    // A key or media draft takes its whole modifier set from the chips, replacing the flags it
    // had. A lone modifier tap keeps its 0, and then only the chips and caps need drawing.
    if (draft_ && (draft_->kind == Trigger::Kind::key || draft_->kind == Trigger::Kind::media)) {
        setDraft(Trigger(draft_->kind, draft_->code, modifiers_));
    } else {
        redraw();
    }
}

// Choosing the current tab again does nothing, so it does not restart a running recording. Tab 0
// records; any other value shows the on-screen keys and cancels the recording. The draft survives
// the change in both directions.
void RecorderSheet::setTab(int tab) {
    if (tab_ == tab) {
        return;
    }
    tab_ = tab;
    if (tab_ == 0) {
        begin();
    } else {
        stopRecording();
    }
    redraw();
}

// The trigger and the callback are moved into locals before accept(), because closing may lead to
// the sheet's deletion and the code after it must not depend on members. Emptying onSet_ also
// means a second call cannot report twice. The callback runs last, after the finished signal, so
// the caller's handling of the closed dialog comes before the new trigger.
void RecorderSheet::apply() {
    if (!draft_) {
        return;
    }
    const Trigger chosen = *draft_;
    stopRecording();
    SetHandler handler = std::exchange(onSet_, nullptr);
    accept();
    if (handler) {
        handler(chosen);
    }
}

// The one place that writes draft_, so the status panel, the highlight and the confirm button
// follow each new choice.
void RecorderSheet::setDraft(const std::optional<Trigger>& draft) {
    draft_ = draft;
    redraw();
}

void RecorderSheet::setMessage(const QString& message) {
    message_ = message;
    redraw();
}

// The raw kind name is passed with its explicit size, so it need not end in a null byte. The code
// is written in decimal and the modifiers in hexadecimal: code 49 with modifiers 256 ends in code
// 49 · flags 0x100.
QString RecorderSheet::detailLine(const Trigger& trigger) {
    return QString::fromUtf8(rawValue(trigger.kind).data(),
                             static_cast<qsizetype>(rawValue(trigger.kind).size())) +
           QStringLiteral(" · code ") + QString::number(trigger.code) + QStringLiteral(" · flags 0x") +
           QString::number(static_cast<qulonglong>(trigger.modifiers), 16);
}

// Can be called at any time after construction and as often as needed, since it derives everything
// from the current state. With the engine gone it draws as neither recording nor running.
void RecorderSheet::redraw() {
    const bool recording = engine_ && engine_->recording();
    const bool running = engine_ && engine_->running();

    pressSegment_->setChecked(tab_ == 0);
    pickSegment_->setChecked(tab_ != 0);
    // isHidden() reports the tab's own state, whereas isVisible() is also false while the whole
    // sheet is off screen. The comparison keeps adjustSize() away from redraws that do not change
    // the tab.
    if (pressTab_->isHidden() != (tab_ != 0)) {
        pressTab_->setVisible(tab_ == 0);
        pickTab_->setVisible(tab_ != 0);
        // The sheet is as tall as the tab it shows.
        adjustSize();
    }

    // A draft takes precedence over the waiting text, so after a restart the panel still shows the
    // earlier choice while the headline asks for a key.
    if (draft_) {
        statusLabel_->setText(QString::fromStdString(draft_->label()));
        statusLabel_->setStyleSheet(statusStyle(Theme::primaryText(), true));
        detailLabel_->setText(detailLine(*draft_));
        detailLabel_->setVisible(true);
    } else {
        statusLabel_->setText(recording ? QStringLiteral("키 입력을 기다리는 중…")
                                        : QStringLiteral("선택된 키가 없습니다"));
        statusLabel_->setStyleSheet(statusStyle(Theme::secondaryText(), false));
        detailLabel_->clear();
        detailLabel_->setVisible(false);
    }

    if (recording) {
        headline_->set(QStringLiteral("record.circle"), QStringLiteral("이 창에서 키를 눌러 주세요"),
                       Theme::red);
        restartButton_->setText(QStringLiteral("기록 다시 시작"));
    } else {
        headline_->set(QStringLiteral("checkmark.circle.fill"),
                       draft_ ? QStringLiteral("입력 확인 완료 · 아래에서 적용하세요")
                              : QStringLiteral("기록을 다시 시작할 수 있습니다"),
                       Theme::accent);
        restartButton_->setText(QStringLiteral("다시 기록"));
    }
    noTapLine_->setVisible(!running);

    for (QPushButton* chip : chips_) {
        const auto mask = chip->property("mask").toULongLong();
        chip->setChecked((modifiers_ & mask) != 0);
    }
    // At most the caps equal to the draft light up; without a draft the test is false for each,
    // which clears an old highlight.
    for (KeyCap* cap : rowKeys_) {
        cap->setHighlighted(draft_ && *draft_ == cap->trigger());
    }
    for (KeyCap* cap : fixedKeys_) {
        cap->setHighlighted(draft_ && *draft_ == cap->trigger());
    }

    messageLabel_->setText(message_);
    messageLabel_->setVisible(!message_.isEmpty());
    setButton_->setEnabled(draft_.has_value());
}

}  // namespace corvantis
