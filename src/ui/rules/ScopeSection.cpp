/*
 * Edits the list of application ids that limits where a rule runs. show() copies in the rule and
 * the full rule list, and redraw() rebuilds the display from those copies plus the model's focus
 * state and application catalogue. Clicks leave the copies alone: they pass a complete new list to
 * write_, and the section holds that list only after show() is called with the changed rule. Model
 * signals can redraw at other times, from the last copies.
 */
#include "rules/ScopeSection.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "AppModel.h"
#include "Configuration.h"
#include "RulePolicy.h"
#include "rules/ApplicationPicker.h"
#include "rules/ScopeTexts.h"
#include "theme/Theme.h"
#include "widgets/IconText.h"
#include "widgets/ShownName.h"

namespace corvantis {

// applicationRows_ is built on applications_, so applications_ has to stay declared first in the
// class: members are initialised in declaration order.
ScopeSection::ScopeSection(AppModel& model, std::function<void(std::vector<std::string>)> write,
                           QWidget* parent)
    : QWidget(parent),
      model_(model),
      write_(std::move(write)),
      everywhere_(new QRadioButton(QStringLiteral("모든 앱"), this)),
      chosen_(new QRadioButton(QStringLiteral("선택한 앱에서만"), this)),
      applications_(new QWidget(this)),
      applicationRows_(new QVBoxLayout(applications_)),
      add_(new QPushButton(QStringLiteral("앱 추가…"), this)),
      caption_(new QLabel(this)),
      warning_(new IconText(QStringLiteral("exclamationmark.triangle.fill"), QString(), Theme::orange, this)),
      preferred_(new IconText(QStringLiteral("info.circle"), QString(), Theme::secondaryText, this)) {
    setObjectName(QStringLiteral("scopeSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* choice = new QHBoxLayout;
    choice->setSpacing(16);
    everywhere_->setObjectName(QStringLiteral("everyApplication"));
    chosen_->setObjectName(QStringLiteral("chosenApplications"));
    auto* group = new QButtonGroup(this);
    group->addButton(everywhere_);
    group->addButton(chosen_);
    choice->addWidget(everywhere_);
    choice->addWidget(chosen_);
    choice->addStretch(1);
    column->addLayout(choice);

    applications_->setObjectName(QStringLiteral("scopeApplications"));
    applicationRows_->setContentsMargins(0, 0, 0, 0);
    applicationRows_->setSpacing(4);
    column->addWidget(applications_);
    add_->setObjectName(QStringLiteral("addApplication"));
    Theme::setIcon(add_, QStringLiteral("plus"), Theme::accent);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add_);
    addRow->addStretch(1);
    column->addLayout(addRow);

    caption_->setObjectName(QStringLiteral("scopeCaption"));
    caption_->setWordWrap(true);
    Theme::makeCaption(caption_, Theme::secondaryText);
    column->addWidget(caption_);
    warning_->setObjectName(QStringLiteral("scopeWarning"));
    column->addWidget(warning_);
    preferred_->setObjectName(QStringLiteral("scopePreferred"));
    column->addWidget(preferred_);

    // Going back to every application is a choice of its own; the last application is never taken
    // away by a remove button, which would make the rule apply everywhere behind the user's back.
    connect(everywhere_, &QRadioButton::clicked, this, [this] {
        // clicked, unlike toggled, is not sent by setChecked(), so redraw() cannot set off a
        // write. A click on the button while the rule already runs everywhere finds an empty list
        // and writes nothing.
        if (!rule_.applications.empty())
            write_({});
    });
    connect(chosen_, &QRadioButton::clicked, this, [this] {
        // Nothing is written yet: the rule keeps applying everywhere until the picker is accepted.
        if (rule_.applications.empty())
            chooseApplication();
    });
    connect(add_, &QPushButton::clicked, this, &ScopeSection::chooseApplication);
    // Only what the session can do matters here, not each window the focus moves to.
    connect(&model_, &AppModel::focusChanged, this, [this] {
        // shownState_ is the state at the last redraw(), so a move between two windows while the
        // state stays the same rebuilds nothing.
        if (model_.focus().state() != shownState_)
            redraw();
    });
    // Row names come from the catalogue, so rows drawn before it loaded are built again.
    connect(&model_, &AppModel::applicationsLoaded, this, &ScopeSection::redraw);
}

// Both arguments are copied because signals redraw long after the call; the span need only stay
// valid until this returns.
void ScopeSection::show(const Rule& rule, std::span<const Rule> rules) {
    rule_ = rule;
    rules_.assign(rules.begin(), rules.end());
    redraw();
}

void ScopeSection::chooseApplication() {
    // picker_ is a QPointer that turns null when the closed dialog is deleted, so one picker
    // exists at a time and a repeated request does nothing.
    if (picker_)
        return;
    picker_ = new ApplicationPicker(model_.applications().choices(), rule_.applications, this);
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker_, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted && picker_ && picker_->picked()) {
            // Starts from the rule as it is when the picker closes, not when it opened, so a list
            // shown in between is not overwritten with an older one.
            std::vector<std::string> applications = rule_.applications;
            applications.push_back(*picker_->picked());
            write_(std::move(applications));
        }
        // Also needed after a cancel: the click has marked chosen_, and with an empty list this
        // puts the mark back on everywhere_.
        redraw();
    });
    // open() returns at once; the result arrives through finished, which is why that is connected
    // first.
    picker_->open();
}

void ScopeSection::showApplications() {
    // takeAt() hands over the layout item, which does not own its widget, so both are deleted; the
    // widget goes first because it is reached through the item.
    while (QLayoutItem* item = applicationRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ApplicationCatalogue& catalogue = model_.applications();
    for (const std::string& id : rule_.applications) {
        auto* row = new QWidget(applications_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const QString name = catalogue.nameOf(id);
        auto* label = new QLabel(shownName(name.toStdString()), row);
        label->setToolTip(QString::fromStdString(id));
        line->addWidget(label);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeApplication"));
        remove->setAccessibleName(name + QStringLiteral(" 빼기"));
        remove->setToolTip(remove->accessibleName());
        Theme::setIcon(remove, QStringLiteral("xmark"), Theme::secondaryText);
        // With two applications both buttons work; with one left its button is disabled, and the
        // handler checks again before writing.
        remove->setEnabled(rule_.applications.size() > 1);
        // The id is captured by value because the loop's reference points into rule_, which show()
        // replaces.
        connect(remove, &QToolButton::clicked, this, [this, id] {
            std::vector<std::string> applications = rule_.applications;
            std::erase(applications, id);
            if (!applications.empty())
                write_(std::move(applications));
        });
        line->addWidget(remove);
        line->addStretch(1);
        applicationRows_->addWidget(row);
    }
}

// An empty result means there is nothing to warn about, and redraw() then hides the line. The
// unsupported state leaves the switch for the last return.
QString ScopeSection::focusWarning() const {
    using State = ApplicationFocus::State;
    switch (model_.focus().state()) {
        case State::starting:
        case State::following:
            return {};
        case State::extensionMissing:
        case State::extensionDisabled:
        case State::extensionFailed:
            return QStringLiteral(
                "GNOME Shell 확장이 켜져 있어야 앱별 규칙이 실행됩니다. ‘권한 설정’에서 "
                "확인하세요.");
        case State::unsupported:
            break;
    }
    return QStringLiteral("이 세션은 초점이 있는 앱을 알려 주지 않아 앱별 규칙이 실행되지 않습니다.");
}

void ScopeSection::redraw() {
    shownState_ = model_.focus().state();
    const bool scoped = !rule_.forEveryApplication();
    // The checked button of an exclusive group ignores setChecked(false), so the call with true is
    // the one that moves the mark. Going from everywhere to chosen, the first call changes nothing
    // and the second checks chosen_ and clears everywhere_.
    everywhere_->setChecked(!scoped);
    chosen_->setChecked(scoped);
    applications_->setVisible(scoped);
    add_->setVisible(scoped);
    // At the limit the button stays visible but disabled.
    add_->setEnabled(rule_.applications.size() < Configuration::maxApplicationsPerRule);
    showApplications();
    caption_->setText(scoped
                          ? QStringLiteral("고른 앱에 초점이 있을 때만 실행됩니다. 그 앱에서는 같은 키의 "
                                           "모든 앱 규칙보다 먼저 적용됩니다.")
                          : QStringLiteral("어느 앱에서든 실행됩니다. 한 앱만을 위한 규칙이 같은 키를 쓰면 "
                                           "그 앱에서는 그 규칙이 대신 실행됩니다."));
    // A rule for every application does not depend on the focus, so it gets no warning whatever
    // the state is.
    const QString warning = scoped ? focusWarning() : QString();
    warning_->set(QStringLiteral("exclamationmark.triangle.fill"), warning, Theme::orange);
    warning_->setVisible(!warning.isEmpty());

    QStringList preferred;
    // Each rule that comes before this one adds a sentence with its applications and its name. Two
    // such rules give two lines, and none hides the label.
    for (const Rule* other : RulePolicy::preferredIn(rule_, rules_)) {
        preferred << ScopeTexts::names(other->applications, model_.applications()) +
                         QStringLiteral("에서는 ‘") + shownName(other->name) +
                         QStringLiteral("’ 규칙이 대신 실행됩니다.");
    }
    preferred_->set(QStringLiteral("info.circle"), preferred.join(QLatin1Char('\n')), Theme::secondaryText);
    preferred_->setVisible(!preferred.isEmpty());
}

}  // namespace corvantis
