/*
 * Edits one rule of the store: its name, key, action, target applications and on/off switch.
 * Controls do not change the editor's own copy; they go through write() or setTrigger(), which
 * take the latest rule from the store, change it and save it. The copy in rule_ is replaced only
 * by setRule(), and redraw() then brings the widgets in line with it. The action grid shows one
 * category at a time, kept in category_ apart from the rule. Keys are chosen in a RecorderSheet,
 * of which the editor keeps at most one open.
 */
#include "rules/RuleEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "AppModel.h"
#include "EventEngine.h"
#include "RulePolicy.h"
#include "Store.h"
#include "rules/ActionLook.h"
#include "rules/ActionTile.h"
#include "rules/RecorderSheet.h"
#include "rules/ScopeSection.h"
#include "rules/ScopeTexts.h"
#include "rules/TriggerTile.h"
#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"
#include "widgets/DeletionQuestion.h"
#include "widgets/Divider.h"
#include "widgets/IconText.h"
#include "widgets/ShownName.h"
#include "widgets/ToggleSwitch.h"

namespace corvantis {

namespace {

constexpr int sideMargin = 22;
constexpr int headerTop = 6;

QString labelOf(const Trigger& trigger) {
    return QString::fromStdString(trigger.label());
}

QString everywhereConflict() {
    return QStringLiteral(
        "같은 키를 사용하는 다른 규칙이 켜져 있습니다. 겹치는 규칙을 끄거나 키를 바꿀 때까지 두 "
        "규칙 모두 실행하지 않습니다.");
}

// A rule can be switched on only when it has a key and, for the shortcut action, also an output. A
// shortcut rule with a key but no output gives false; another action with the same key gives true.
bool switchUsable(const Rule& rule) {
    if (!rule.trigger) {
        return false;
    }
    return !(rule.action == Action::shortcut && !rule.output);
}

}  // namespace

// The store, engine and model are kept by reference and must outlive the editor, while the rule is
// copied. The grid starts on the category of the rule's action.
RuleEditor::RuleEditor(const Rule& rule, Store& store, EventEngine& engine, AppModel& model,
                       std::function<void()> onDelete, QWidget* parent)
    : QScrollArea(parent),
      rule_(rule),
      store_(store),
      engine_(engine),
      model_(model),
      onDelete_(std::move(onDelete)),
      category_(ActionLook::category(rule.action)) {
    setObjectName(QStringLiteral("ruleEditor"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);

    // The title and the "사용" switch stay in view above the scrolling part, so the switch is never
    // scrolled away from the key and the action it depends on. Kept in the viewport's margins, they are
    // children a scroll area would hide from a screen reader.
    header_ = buildHeader(this);
    Accessibility::exposeAllChildren(this);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("ruleEditorContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(sideMargin, 4, sideMargin, 16);
    column->setSpacing(8);

    nameField_ = new QLineEdit(content);
    nameField_->setMaxLength(shownNameLimit);
    nameField_->setObjectName(QStringLiteral("nameField"));
    nameField_->setPlaceholderText(QStringLiteral("규칙 이름"));
    nameField_->setAccessibleName(QStringLiteral("규칙 이름"));
    // textEdited fires for typing but not for setText(), so redraw() can fill the field without
    // writing the name back to the store.
    connect(nameField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { write([&](Rule& r) { r.name = text.toStdString(); }); });
    column->addWidget(nameField_);

    column->addWidget(buildKeySection(content));
    column->addWidget(new Divider(Qt::Horizontal, content));
    column->addWidget(buildActionSection(content));
    column->addWidget(new Divider(Qt::Horizontal, content));
    column->addWidget(buildScopeSection(content));

    conflictWarning_ = new IconText(QStringLiteral("exclamationmark.triangle.fill"), everywhereConflict(),
                                    Theme::red, content);
    conflictWarning_->setObjectName(QStringLiteral("conflictWarning"));
    column->addWidget(conflictWarning_);

    sameKeyError_ =
        new QLabel(QStringLiteral("입력 키와 실행할 키가 같습니다. 다른 단축키를 선택하세요."), content);
    sameKeyError_->setObjectName(QStringLiteral("sameKeyError"));
    Theme::makeCaption(sameKeyError_, Theme::red);
    column->addWidget(sameKeyError_);

    stateLine_ = new IconText(QStringLiteral("clock"), QString(), Theme::orange, content);
    stateLine_->setObjectName(QStringLiteral("stateLine"));
    column->addWidget(stateLine_);

    column->addWidget(new Divider(Qt::Horizontal, content));
    column->addWidget(buildFooter(content));
    column->addStretch(1);
    setWidget(content);

    placeHeader();
    // Only the state line depends on whether the engine runs, but a full redraw is simple and has
    // no side effects on the store.
    connect(&engine_, &EventEngine::runningChanged, this, &RuleEditor::redraw);
    Theme::follow(this, [this] { redraw(); });
    // Needs the picker and the two buttons from the action section for the Tab order, and redraw()
    // needs the tiles made here, so these two calls come last and in this order.
    rebuildGrid();
    redraw();
}

// The sheet is a child and would be deleted with the editor anyway. Rejecting it here lets its
// finished handler run while the editor's members still exist.
RuleEditor::~RuleEditor() {
    closeRecorder();
}

QWidget* RuleEditor::sectionTitle(const QString& symbol, const QString& text, QWidget* parent) {
    auto* title = new QWidget(parent);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(title);
    Theme::setPixmap(icon, symbol, Theme::accent, 17);
    auto* label = new QLabel(text, title);
    Theme::makeHeadline(label, 12);
    Accessibility::makeHeading(label);
    row->addWidget(icon);
    row->addWidget(label);
    row->addStretch(1);
    return title;
}

QWidget* RuleEditor::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("규칙 편집"), header);
    title->setObjectName(QStringLiteral("editorTitle"));
    Theme::makeHeadline(title, 16);
    Accessibility::makeHeading(title);
    row->addWidget(title);
    row->addStretch(1);
    auto* switchLabel = new QLabel(QStringLiteral("사용"), header);
    row->addWidget(switchLabel);
    enabledSwitch_ = new ToggleSwitch(header);
    enabledSwitch_->setObjectName(QStringLiteral("enabledSwitch"));
    enabledSwitch_->setAccessibleName(QStringLiteral("사용"));
    // Stores the wish only; the visible state comes back through setRule() and redraw().
    connect(enabledSwitch_, &ToggleSwitch::clicked, this,
            [this](bool on) { write([on](Rule& r) { r.enabled = on; }); });
    row->addWidget(enabledSwitch_);
    return header;
}

QWidget* RuleEditor::buildKeySection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle(QStringLiteral("keyboard"), QStringLiteral("1. 바꿀 키"), section));

    // The tile and, beside it, the button that does the same: one row instead of two.
    triggerTile_ = new TriggerTile(section);
    connect(triggerTile_, &TriggerTile::clicked, this, &RuleEditor::openSourceRecorder);
    auto* keyRow = new QHBoxLayout;
    keyRow->setSpacing(10);
    keyRow->addWidget(triggerTile_, 1);

    auto* record = new QPushButton(QStringLiteral("키 기록 / 선택…"), section);
    record->setObjectName(QStringLiteral("recordButton"));
    record->setProperty("prominent", true);
    record->setIcon(Icons::icon(QStringLiteral("record.circle"), Qt::white));
    connect(record, &QPushButton::clicked, this, &RuleEditor::openSourceRecorder);
    keyRow->addWidget(record, 0, Qt::AlignVCenter);
    column->addLayout(keyRow);

    auto* caption =
        new QLabel(QStringLiteral("좌우 Super·Alt·Ctrl·Shift 단독 탭도 선택할 수 있습니다. 권한 없이도 이 "
                                  "앱 안에서 설정할 수 있습니다."),
                   section);
    Theme::makeCaption(caption, Theme::secondaryText);
    column->addWidget(caption);
    return section;
}

QWidget* RuleEditor::buildActionSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle(QStringLiteral("bolt.fill"), QStringLiteral("2. 실행할 동작"), section));

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(10);
    auto* kind = new QLabel(QStringLiteral("종류"), section);
    pickerRow->addWidget(kind);
    categoryPicker_ = new QComboBox(section);
    categoryPicker_->setObjectName(QStringLiteral("categoryPicker"));
    categoryPicker_->setAccessibleName(QStringLiteral("종류"));
    categoryPicker_->addItems(ActionLook::categories());
    categoryPicker_->setMinimumWidth(160);
    // activated reports a choice made by the user, not setCurrentText(), so redraw() can set the
    // picker without re-entering setCategory(). Choosing a category only changes which tiles are
    // shown; the rule changes when a tile is clicked.
    connect(categoryPicker_, &QComboBox::activated, this,
            [this](int index) { setCategory(categoryPicker_->itemText(index)); });
    pickerRow->addWidget(categoryPicker_);
    pickerRow->addStretch(1);
    column->addLayout(pickerRow);

    grid_ = new QWidget(section);
    grid_->setObjectName(QStringLiteral("actionGrid"));
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setSpacing(8);
    gridLayout_->setColumnStretch(0, 1);
    gridLayout_->setColumnStretch(1, 1);
    column->addWidget(grid_);

    currentAction_ = new IconText(QStringLiteral("checkmark"), QString(), Theme::accentText, section);
    currentAction_->setObjectName(QStringLiteral("currentAction"));
    currentAction_->setBold(true);
    // The action can be tried before the rule is switched on, without pressing its key anywhere.
    tryButton_ = new QPushButton(QStringLiteral("시험 실행"), section);
    tryButton_->setObjectName(QStringLiteral("tryButton"));
    tryButton_->setToolTip(QStringLiteral("규칙을 켜지 않고 이 동작을 지금 한 번 실행합니다."));
    // As small as the line it sits on, so the grid above keeps its room.
    tryButton_->setProperty("link", true);
    tryButton_->setCursor(Qt::PointingHandCursor);
    QFont tryFont = tryButton_->font();
    tryFont.setPointSizeF(9);
    tryButton_->setFont(tryFont);
    // Sends the rule as the store has it now, so an edit that has not yet come back through
    // setRule() is included in the trial.
    connect(tryButton_, &QPushButton::clicked, this, [this] { emit tryRequested(live()); });
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(currentAction_, 1, Qt::AlignVCenter);
    actionRow->addWidget(tryButton_, 0, Qt::AlignVCenter);
    column->addLayout(actionRow);

    outputButton_ = new QPushButton(section);
    outputButton_->setObjectName(QStringLiteral("outputButton"));
    Theme::setIcon(outputButton_, QStringLiteral("keyboard"), Theme::accent);
    connect(outputButton_, &QPushButton::clicked, this, &RuleEditor::openOutputRecorder);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(outputButton_);
    outputRow->addStretch(1);
    column->addLayout(outputRow);

    hint_ = new QLabel(section);
    hint_->setObjectName(QStringLiteral("hintLabel"));
    Theme::makeCaption(hint_, Theme::secondaryText);
    column->addWidget(hint_);
    return section;
}

QWidget* RuleEditor::buildScopeSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        sectionTitle(QStringLiteral("cursorarrow.click"), QStringLiteral("3. 적용 대상"), section));
    scope_ = new ScopeSection(
        model_,
        [this](std::vector<std::string> applications) {
            // write() calls the change exactly once, which the move out of applications relies on.
            // Calling it twice would save an emptied list the second time.
            write([&](Rule& r) { r.applications = std::move(applications); });
        },
        section);
    column->addWidget(scope_);
    return section;
}

QWidget* RuleEditor::buildFooter(QWidget* parent) {
    auto* footer = new QWidget(parent);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(
        QStringLiteral("보조키는 단독 탭에만 적용됩니다.\n조합키로 사용하면 원래 동작을 유지합니다."),
        footer);
    Theme::makeCaption(note, Theme::secondaryText);
    row->addWidget(note, 1);
    auto* remove = new QPushButton(QStringLiteral("삭제"), footer);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setProperty("destructive", true);
    Theme::setIcon(remove, QStringLiteral("trash"), Theme::red);
    connect(remove, &QPushButton::clicked, this, &RuleEditor::askToDelete);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    return footer;
}

void RuleEditor::askToDelete() {
    // Read from the store, so the question names the rule as last saved. If the shown name is
    // empty, the text speaks of an unnamed rule instead of printing empty quotes.
    const QString name = shownName(live().name);
    const DeletionQuestion question{
        QStringLiteral("규칙을 삭제할까요?"),
        (name.isEmpty() ? QStringLiteral("이름 없는 규칙이") : QStringLiteral("‘%1’ 규칙이").arg(name)) +
            QStringLiteral(" 삭제됩니다. 되돌릴 수 없습니다."),
        QStringLiteral("취소"), QStringLiteral("삭제")};
    // The page may replace this editor while the question is open; the answer still reaches the page.
    question.ask(this, [onDelete = onDelete_] {
        if (onDelete) {
            onDelete();
        }
    });
}

// Reserves a strip above the viewport and puts the header into it. A header 30 pixels high gives a
// top margin of 6 + 30 + 2 = 38. The margins can resize the viewport and lead back here through
// resizeEvent(), but the result depends only on the header's size hint and the editor's width, so
// the repeat changes nothing. The width is held at 0 or more for an editor narrower than its two
// side margins.
void RuleEditor::placeHeader() {
    const int height = header_->sizeHint().height();
    setViewportMargins(0, headerTop + height + 2, 0, 0);
    header_->setGeometry(sideMargin, headerTop, std::max(0, width() - 2 * sideMargin), height);
}

void RuleEditor::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeHeader();
}

// The actions are compared before rule_ is overwritten. Only a changed action moves the grid to
// its category, so a user browsing another category is not thrown back when, say, the name is
// saved. setCategory() may return without drawing, hence the redraw() in each case.
void RuleEditor::setRule(const Rule& rule) {
    const bool actionChanged = rule.action != rule_.action;
    rule_ = rule;
    if (actionChanged) {
        setCategory(ActionLook::category(rule_.action));
    }
    redraw();
}

void RuleEditor::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The grid opens on the category that holds the current action whenever the pane comes back.
    if (!event->spontaneous()) {
        setCategory(ActionLook::category(rule_.action));
    }
}

// The early return also protects a clicked tile. Its action belongs to the shown category, so if
// saving it leads straight back through setRule(), the grid is not rebuilt and the tile is not
// deleted inside its own signal.
void RuleEditor::setCategory(const QString& category) {
    if (category_ == category) {
        return;
    }
    category_ = category;
    rebuildGrid();
    redraw();
}

void RuleEditor::rebuildGrid() {
    // Deleted at once rather than later, so the old tiles have left the layout before new ones
    // take the same cells.
    for (ActionTile* tile : tiles_) {
        delete tile;
    }
    tiles_.clear();
    int index = 0;
    for (Action action : Action::allCases()) {
        if (ActionLook::category(action) != category_) {
            continue;
        }
        auto* tile = new ActionTile(action, grid_);
        // Changes the action alone. An output chosen earlier stays in the rule and is there again
        // when the user returns to the shortcut action.
        connect(tile, &ActionTile::clicked, this,
                [this, action] { write([action](Rule& r) { r.action = action; }); });
        // index counts only the tiles of this category, so skipped actions leave no holes: the
        // third tile has index 2 and lands in row 1, column 0.
        gridLayout_->addWidget(tile, index / 2, index % 2);
        tiles_.push_back(tile);
        ++index;
    }
    // New tiles would otherwise come last in the Tab order, after "삭제".
    QWidget* previous = categoryPicker_;
    for (ActionTile* tile : tiles_) {
        QWidget::setTabOrder(previous, tile);
        previous = tile;
    }
    // Closes the chain from the picker through the tiles to the buttons below. With no tiles,
    // previous is still the picker and the chain stays whole.
    QWidget::setTabOrder(previous, tryButton_);
    QWidget::setTabOrder(tryButton_, outputButton_);
}

// Looks the rule up by id in the store's current profile. rule_ can lag behind until setRule() is
// called, and is the answer only when the store no longer holds that id.
Rule RuleEditor::live() const {
    const Profile profile = store_.profile();
    for (const Rule& rule : profile.rules) {
        if (rule.id == rule_.id) {
            return rule;
        }
    }
    return rule_;
}

// Starting from live() rather than rule_ keeps two quick edits from undoing each other: a name
// saved a moment ago is still there when the switch is clicked. rule_ is not touched here.
void RuleEditor::write(const std::function<void(Rule&)>& change) {
    Rule rule = live();
    change(rule);
    store_.update(rule);
}

// A new source key switches the rule off, so the user has to turn it on again for that key. A new
// output leaves the switch as it is. Both fields are changed in one update, and the notice matches
// which key was saved.
void RuleEditor::setTrigger(const Trigger& trigger, bool output) {
    Rule rule = live();
    if (output) {
        rule.output = trigger;
    } else {
        rule.trigger = trigger;
        rule.enabled = false;
    }
    store_.update(rule);
    store_.setNotice(output ? QStringLiteral("실행할 단축키를 저장했습니다.")
                            : QStringLiteral("키를 저장했습니다. 동작을 선택하고 규칙을 켜세요."),
                     Notice::Kind::success);
}

void RuleEditor::openSourceRecorder() {
    openRecorder(false);
}
void RuleEditor::openOutputRecorder() {
    openRecorder(true);
}

// Serves both keys; output tells which one, and also puts the sheet into its target-only mode. A
// sheet still open is closed first.
void RuleEditor::openRecorder(bool output) {
    closeRecorder();
    // The control that opened the sheet takes the focus back when it closes.
    QPointer<QWidget> opener = QApplication::focusWidget();
    // Focus may be nowhere or outside the editor, in which case the control that belongs to the
    // requested key stands in. The guarded pointer covers an opener deleted while the sheet is
    // open, such as a tile removed by rebuildGrid().
    if (!opener || !isAncestorOf(opener)) {
        opener = output ? static_cast<QWidget*>(outputButton_) : static_cast<QWidget*>(triggerTile_);
    }
    QPointer<RuleEditor> self(this);
    // The sheet calls this after it has closed, so the handler checks that the editor still exists
    // before it saves the key.
    auto* sheet = new RecorderSheet(
        engine_, output,
        [self, output](const Trigger& trigger) {
            if (self) {
                self->setTrigger(trigger, output);
            }
        },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished is emitted for a confirmed and a cancelled sheet alike. When confirmed, it comes
    // before the trigger is saved.
    connect(sheet, &QDialog::finished, this, [self, opener] {
        if (self && opener && opener->isVisible()) {
            opener->setFocus(Qt::OtherFocusReason);
            // Only widgets inside the scrolled content can be scrolled to; the switch in the
            // header is outside it and already in view.
            if (self->widget()->isAncestorOf(opener)) {
                self->ensureWidgetVisible(opener);
            }
        }
    });
    recorder_ = sheet;
    // open() returns at once, so the result arrives through the callbacks above and not here.
    sheet->open();
}

RecorderSheet* RuleEditor::recorder() const {
    return recorder_;
}

// recorder_ is emptied before reject(), so code run by the finished signal finds no open sheet and
// a nested call does nothing.
void RuleEditor::closeRecorder() {
    if (recorder_) {
        RecorderSheet* sheet = recorder_;
        recorder_ = nullptr;
        sheet->reject();
    }
}

// Draws from rule_, not from the store, so what is shown is the rule last passed to setRule(). The
// other rules come from the store because conflicts depend on them.
void RuleEditor::redraw() {
    const Rule& rule = rule_;
    const std::vector<Rule> rules = store_.profile().rules;

    enabledSwitch_->setEnabled(switchUsable(rule));
    enabledSwitch_->setChecked(rule.enabled);
    // Text is set only when it differs, because setText() moves the cursor to the end, which would
    // disturb someone typing in the middle of the name.
    if (const QString name = editableName(rule.name); nameField_->text() != name) {
        nameField_->setText(name);
    }
    if (rule.trigger) {
        triggerTile_->setKeyText(labelOf(*rule.trigger), false);
    } else {
        triggerTile_->setKeyText(QStringLiteral("키를 선택하세요"), true);
    }

    categoryPicker_->setCurrentText(category_);
    for (ActionTile* tile : tiles_) {
        tile->setCurrent(tile->action() == rule.action);
    }
    currentAction_->set(QStringLiteral("checkmark"), ActionLook::title(rule.action), Theme::accentText);
    const bool shortcut = rule.action == Action::shortcut;
    outputButton_->setVisible(shortcut);
    outputButton_->setText(rule.output ? labelOf(*rule.output) : QStringLiteral("실행할 단축키 선택…"));
    hint_->setText(ActionLook::hint(rule.action));

    scope_->show(rule, rules);
    // A rule limited to certain applications names those where it clashes; one that applies
    // everywhere gets the general text. Without a conflict the old text stays but the line is
    // hidden.
    const bool conflicting = RulePolicy::conflicts(rule, rules);
    if (conflicting && !rule.forEveryApplication()) {
        conflictWarning_->set(
            QStringLiteral("exclamationmark.triangle.fill"),
            ScopeTexts::names(RulePolicy::conflictingApplications(rule, rules), model_.applications()) +
                QStringLiteral(
                    "에서 같은 키를 사용하는 다른 규칙이 켜져 있습니다. 겹치는 규칙을 끄거나 키를 바꿀 "
                    "때까지 그 앱에서는 두 규칙 모두 실행하지 않습니다."),
            Theme::red);
    } else if (conflicting) {
        conflictWarning_->set(QStringLiteral("exclamationmark.triangle.fill"), everywhereConflict(),
                              Theme::red);
    }
    conflictWarning_->setVisible(conflicting);
    // The action is part of the test because a rule can still hold an output from an earlier
    // shortcut action, and that one must not raise the error.
    sameKeyError_->setVisible(shortcut && rule.trigger && rule.output && *rule.output == *rule.trigger);

    // The order matters: a missing key is reported first, even for an enabled rule, since nothing
    // else helps until it is set. After that, an enabled rule reads as on or as waiting depending
    // on the engine, and the last branch covers a rule with a key that is switched off.
    if (!rule.trigger) {
        stateLine_->set(QStringLiteral("exclamationmark.triangle.fill"),
                        QStringLiteral("먼저 바꿀 키를 설정하면 규칙을 켤 수 있습니다."), Theme::orange);
    } else if (rule.enabled && engine_.running()) {
        stateLine_->set(QStringLiteral("checkmark.circle.fill"), QStringLiteral("규칙이 켜져 있습니다"),
                        Theme::green);
    } else if (rule.enabled) {
        stateLine_->set(QStringLiteral("clock"),
                        QStringLiteral("규칙은 저장됐습니다 · 전역 매핑 권한 대기 중"), Theme::orange);
    } else {
        stateLine_->set(QStringLiteral("info.circle"),
                        QStringLiteral("준비되면 위의 ‘사용’을 켜세요. 변경 사항은 자동 저장됩니다."),
                        Theme::secondaryText);
    }
}

}  // namespace corvantis
