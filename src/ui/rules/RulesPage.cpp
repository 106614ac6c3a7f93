#include "rules/RulesPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "AppModel.h"
#include "EventEngine.h"
#include "RulePolicy.h"
#include "Store.h"
#include "rules/RuleEditor.h"
#include "rules/RuleRow.h"
#include "rules/ScopeTexts.h"
#include "shell/ContentView.h"
#include "theme/Icons.h"
#include "theme/Theme.h"

namespace corvantis {

namespace {

constexpr int partSpacing = 18;
// Rows brought up to date in one turn of the event loop, after those in view.
constexpr std::size_t rowBatch = 24;
enum EditorIndex { placeholderIndex, editorIndex };

QPushButton* prominent(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("prominent", true);
    return button;
}

}  // namespace

RulesPage::RulesPage(ContentView& window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName(QStringLiteral("rulesPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(partSpacing);
    header_ = buildHeader();
    column->addWidget(header_);
    // Its two states, the empty one and the list beside the editor, are each built when first shown.
    body_ = new QStackedWidget(this);
    column->addWidget(body_, 1);

    laterRows_ = new QTimer(this);
    laterRows_->setSingleShot(true);
    laterRows_->setInterval(0);
    connect(laterRows_, &QTimer::timeout, this, &RulesPage::refreshLaterRows);

    connect(&window_.store(), &Store::configChanged, this, &RulesPage::redraw);
    connect(&window_, &ContentView::selectedChanged, this, &RulesPage::redraw);
    // Rules for applications name them by their entries, which are read after the start.
    connect(&window_.model(), &AppModel::applicationsLoaded, this, &RulesPage::redraw);
    Theme::follow(this, [this] {
        redraw();
        // Rows look their colours up as they paint.
        list_->widget()->update();
    });
    // At the size it shows in, so that the rows made at once are those in view.
    if (parentWidget()) {
        resize(parentWidget()->size());
    }
    redraw();
}

QWidget* RulesPage::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    count_ = new QLabel(header);
    count_->setObjectName(QStringLiteral("ruleCountLabel"));
    Theme::makeHeadline(count_, 13);
    row->addWidget(count_);
    row->addStretch(1);
    auto* starter = new QPushButton(QStringLiteral("추천 규칙 추가"), header);
    starter->setObjectName(QStringLiteral("starterButton"));
    connect(starter, &QPushButton::clicked, this, [this] { window_.store().starter(); });
    row->addWidget(starter);
    auto* add = prominent(QStringLiteral("규칙 추가"), header);
    add->setObjectName(QStringLiteral("addRuleButton"));
    addButton_ = add;
    add->setIcon(Icons::icon(QStringLiteral("plus"), Qt::white));
    connect(add, &QPushButton::clicked, this, &RulesPage::addRule);
    row->addWidget(add);
    return header;
}

QWidget* RulesPage::buildEmptyState() {
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(12);
    column->addStretch(1);
    auto* icon = new QLabel(empty);
    Theme::setPixmap(icon, QStringLiteral("keyboard.badge.ellipsis"), Theme::accent, 66);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("자주 쓰는 키부터 바꿔 보세요."), empty);
    title->setObjectName(QStringLiteral("emptyTitle"));
    Theme::makeHeadline(title, 15);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* text = new QLabel(
        QStringLiteral("오른쪽 Alt로 한영 전환, 세밀한 음량, 클립보드 스크린샷.\n추천 규칙을 불러와 하나씩 "
                       "설정할 수 있습니다."),
        empty);
    Theme::makeSecondary(text);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* first = prominent(QStringLiteral("첫 규칙 만들기"), empty);
    first->setObjectName(QStringLiteral("firstRuleButton"));
    connect(first, &QPushButton::clicked, this, &RulesPage::addRule);
    auto* load = new QPushButton(QStringLiteral("추천 규칙 불러오기"), empty);
    load->setObjectName(QStringLiteral("loadStarterButton"));
    connect(load, &QPushButton::clicked, this, [this] { window_.store().starter(); });
    buttons->addWidget(first);
    buttons->addWidget(load);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(2);
    return empty;
}

QWidget* RulesPage::buildRulesAndEditor() {
    auto* both = new QWidget(this);
    auto* row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(partSpacing);

    list_ = new QScrollArea(both);
    list_->setObjectName(QStringLiteral("ruleList"));
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setMinimumWidth(230);
    list_->setMaximumWidth(310);
    list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* rows = new QWidget(list_);
    // Growing or shrinking with the list repaints only what it uncovers, not every row.
    rows->setAttribute(Qt::WA_StaticContents);
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setContentsMargins(0, 0, 4, 0);
    rowsLayout_->setSpacing(8);
    rowsLayout_->addStretch(1);
    list_->setWidget(rows);
    row->addWidget(list_, 3);

    editorColumn_ = new QStackedWidget(both);
    editorColumn_->setObjectName(QStringLiteral("editorColumn"));
    placeholder_ = new QWidget(editorColumn_);
    placeholder_->setObjectName(QStringLiteral("editorPlaceholder"));
    auto* column = new QVBoxLayout(placeholder_);
    column->addStretch(1);
    auto* icon = new QLabel(placeholder_);
    Theme::setPixmap(icon, QStringLiteral("cursorarrow.click"), Theme::secondaryText, 40);
    icon->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("왼쪽 규칙을 선택해 편집하세요"), placeholder_);
    Theme::makeSecondary(text);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addWidget(text);
    column->addStretch(1);
    editorColumn_->insertWidget(placeholderIndex, placeholder_);
    row->addWidget(editorColumn_, 7);
    return both;
}

RuleEditor* RulesPage::editor() const {
    return editor_;
}

void RulesPage::addRule() {
    const Uuid id = window_.store().add();
    window_.setSelected(id);
    revealSelectedRow();
}

void RulesPage::revealSelectedRow() {
    refreshRows(current_, window_.store().rules().size());
    // Once the list has laid out the new row.
    QTimer::singleShot(0, this, [this] {
        for (RuleRow* row : rows_) {
            if (row->isSelected()) {
                // The list grows on its next layout pass; grow it now so the row can be reached.
                QWidget* rowsWidget = list_->widget();
                rowsWidget->layout()->activate();
                rowsWidget->resize(rowsWidget->width(), std::max(list_->viewport()->height(),
                                                                 rowsWidget->minimumSizeHint().height()));
                list_->ensureWidgetVisible(row, 0, 0);
            }
        }
    });
}

void RulesPage::redraw() {
    const std::vector<Rule>& rules = window_.store().rules();
    const QString count = QStringLiteral("규칙 %1개").arg(rules.size());
    if (count_->text() != count) {
        count_->setText(count);
    }
    if (rules.empty()) {
        if (!emptyState_) {
            emptyState_ = buildEmptyState();
            body_->addWidget(emptyState_);
        }
        body_->setCurrentWidget(emptyState_);
    } else {
        if (!rulesAndEditor_) {
            rulesAndEditor_ = buildRulesAndEditor();
            body_->addWidget(rulesAndEditor_);
        }
        body_->setCurrentWidget(rulesAndEditor_);
    }
    if (rulesAndEditor_) {
        showRows();
        showEditor();
    }
}

void RulesPage::showRows() {
    dropRowsOfDeletedRules();
    const std::size_t wanted = window_.store().rules().size();
    while (rows_.size() > wanted) {
        delete rows_.back();
        rows_.pop_back();
    }
    // Another profile's list starts at its top, and so only its first rows are shown at once.
    const Uuid profile = window_.store().config().selectedProfile;
    if (profile != shownProfile_) {
        shownProfile_ = profile;
        list_->verticalScrollBar()->setValue(0);
    }
    current_ = 0;
    refreshRowsInView();
    if (current_ < wanted) {
        refreshLater();
    }
}

// A deleted rule takes its row along, so that the rows after it need not all show another rule.
void RulesPage::dropRowsOfDeletedRules() {
    const std::vector<Rule>& rules = window_.store().rules();
    for (std::size_t i = 0; i < rows_.size() && i < rules.size();) {
        if (rows_[i]->ruleId() != rules[i].id && i + 1 < rows_.size() &&
            rows_[i + 1]->ruleId() == rules[i].id) {
            delete rows_[i];
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// The rows above the list's bottom edge, by their own heights at the list's width. Before the page is
// first shown its nested parts have no size yet: the list's height is then what the page leaves below
// its header, and its width the widest it may be, which makes a row more than the view holds rather
// than one fewer. Once shown, one row more than the view holds is made, for Tab to go to.
void RulesPage::refreshRowsInView() {
    const bool shown = list_->isVisible();
    const QMargins page = layout()->contentsMargins();
    const int height =
        shown ? list_->viewport()->height()
              : this->height() - page.top() - page.bottom() - header_->sizeHint().height() - partSpacing;
    const int bottom = list_->verticalScrollBar()->value() + height;
    const QMargins margins = rowsLayout_->contentsMargins();
    const int width =
        (shown ? list_->viewport()->width() : list_->maximumWidth()) - margins.left() - margins.right();
    const std::size_t wanted = window_.store().rules().size();
    int top = 0;
    while (current_ < wanted && top < bottom) {
        refreshRows(current_, current_ + 1);
        top += rows_[current_ - 1]->heightForWidth(width) + rowsLayout_->spacing();
    }
    if (shown) {
        refreshRows(current_, current_ + 1);
    }
}

// After the window's first picture, which the rows out of view would only hold back.
void RulesPage::refreshLater() {
    if (window_.painted()) {
        laterRows_->start();
    } else {
        connect(&window_, &ContentView::firstPainted, laterRows_, qOverload<>(&QTimer::start),
                static_cast<Qt::ConnectionType>(Qt::UniqueConnection | Qt::SingleShotConnection));
    }
}

void RulesPage::refreshRows(std::size_t from, std::size_t to) {
    const std::vector<Rule>& rules = window_.store().rules();
    to = std::min(to, rules.size());
    const std::size_t firstNew = rows_.size();
    const std::optional<Uuid>& selected = window_.selected();
    for (std::size_t i = from; i < to; ++i) {
        RuleRow* row = i < rows_.size() ? rows_[i] : makeRow();
        const QString scope =
            rules[i].forEveryApplication()
                ? QString()
                : ScopeTexts::rowLine(rules[i].applications, window_.model().applications());
        row->setContents(rules[i], RulePolicy::conflicts(rules[i], rules), selected == rules[i].id, scope);
    }
    current_ = std::max(current_, to);
    if (rows_.size() > firstNew) {
        chainTabStops(firstNew);
    }
}

RuleRow* RulesPage::makeRow() {
    auto* row = new RuleRow(list_->widget());
    connect(row, &RuleRow::clicked, this, [this, row] {
        window_.engine().cancelRecord();
        window_.setSelected(row->ruleId());
    });
    rowsLayout_->insertWidget(static_cast<int>(rows_.size()), row);
    rows_.push_back(row);
    return row;
}

void RulesPage::refreshLaterRows() {
    refreshRows(current_, current_ + rowBatch);
    if (current_ < window_.store().rules().size()) {
        laterRows_->start();
    }
}

void RulesPage::chainTabStops(std::size_t firstNewRow) {
    // Rows and editors made after the window would otherwise come last, behind the footer.
    QWidget* previous = firstNewRow == 0 ? addButton_ : rows_[firstNewRow - 1];
    for (std::size_t i = firstNewRow; i < rows_.size(); ++i) {
        QWidget::setTabOrder(previous, rows_[i]);
        previous = rows_[i];
    }
    if (editor_) {
        QWidget::setTabOrder(previous, editor_);
    }
}

void RulesPage::showEditor() {
    const std::vector<Rule>& rules = window_.store().rules();
    const std::optional<Uuid>& selected = window_.selected();
    auto found =
        selected ? std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return r.id == *selected; })
                 : rules.end();
    if (found == rules.end()) {
        dropEditor();
        editorColumn_->setCurrentIndex(placeholderIndex);
        return;
    }
    if (editor_ && editor_->ruleId() == found->id) {
        editor_->setRule(*found);
        return;
    }
    dropEditor();
    const Uuid id = found->id;
    editor_ = new RuleEditor(
        *found, window_.store(), window_.engine(), window_.model(), [this, id] { deleteRule(id); },
        editorColumn_);
    connect(editor_, &RuleEditor::tryRequested, this, [this](const Rule& rule) {
        window_.model().runner().run(rule, window_.store().config().settings);
    });
    editorColumn_->insertWidget(editorIndex, editor_);
    editorColumn_->setCurrentIndex(editorIndex);
    QWidget::setTabOrder(rows_.empty() ? addButton_ : static_cast<QWidget*>(rows_.back()), editor_);
}

void RulesPage::dropEditor() {
    if (!editor_) {
        return;
    }
    // Taken out of the tree at once; deleted later because its own delete button may be the caller.
    RuleEditor* old = editor_;
    editor_ = nullptr;
    old->closeRecorder();
    editorColumn_->removeWidget(old);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

void RulesPage::deleteRule(const Uuid& id) {
    window_.engine().cancelRecord();
    Store& store = window_.store();
    store.modify([&](Configuration& config) {
        auto profile = std::find_if(config.profiles.begin(), config.profiles.end(),
                                    [&](const Profile& p) { return p.id == config.selectedProfile; });
        if (profile == config.profiles.end()) {
            profile = config.profiles.begin();
        }
        if (profile == config.profiles.end()) {
            return;
        }
        std::erase_if(profile->rules, [&](const Rule& r) { return r.id == id; });
    });
    window_.setSelected(std::nullopt);
}

}  // namespace corvantis
