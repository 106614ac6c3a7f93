#include "rules/RulesPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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
enum BodyIndex { emptyIndex, listIndex };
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
    column->addWidget(buildHeader());
    body_ = new QStackedWidget(this);
    body_->insertWidget(emptyIndex, buildEmptyState());
    body_->insertWidget(listIndex, buildRulesAndEditor());
    column->addWidget(body_, 1);

    connect(&window_.store(), &Store::configChanged, this, &RulesPage::redraw);
    connect(&window_, &ContentView::selectedChanged, this, &RulesPage::redraw);
    // Rules for applications name them by their entries, which are read after the start.
    connect(&window_.model(), &AppModel::applicationsLoaded, this, &RulesPage::redraw);
    Theme::follow(this, [this] { redraw(); });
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
    const Profile profile = window_.store().profile();
    count_->setText(QStringLiteral("규칙 %1개").arg(profile.rules.size()));
    body_->setCurrentIndex(profile.rules.empty() ? emptyIndex : listIndex);
    showRows();
    showEditor();
    orderTabStops();
}

void RulesPage::orderTabStops() {
    // Rows and editors made after the window would otherwise come last, behind the footer.
    QWidget* previous = addButton_;
    for (RuleRow* row : rows_) {
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    if (editor_) {
        QWidget::setTabOrder(previous, editor_);
    }
}

void RulesPage::showRows() {
    const std::vector<Rule> rules = window_.store().profile().rules;
    while (rows_.size() > rules.size()) {
        delete rows_.back();
        rows_.pop_back();
    }
    while (rows_.size() < rules.size()) {
        auto* row = new RuleRow(list_->widget());
        connect(row, &RuleRow::clicked, this, [this, row] {
            window_.engine().cancelRecord();
            window_.setSelected(row->ruleId());
        });
        rowsLayout_->insertWidget(static_cast<int>(rows_.size()), row);
        rows_.push_back(row);
    }
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const QString scope =
            rules[i].forEveryApplication()
                ? QString()
                : ScopeTexts::rowLine(rules[i].applications, window_.model().applications());
        rows_[i]->setContents(rules[i], RulePolicy::conflicts(rules[i], rules),
                              window_.selected() == rules[i].id, scope);
    }
}

void RulesPage::showEditor() {
    const std::vector<Rule> rules = window_.store().profile().rules;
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
    editorColumn_->insertWidget(editorIndex, editor_);
    editorColumn_->setCurrentIndex(editorIndex);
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
