#include "rules/RuleRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

#include "rules/ActionLook.h"
#include "theme/Icons.h"
#include "theme/Theme.h"
#include "widgets/Accessibility.h"
#include "widgets/ShownName.h"

namespace corvantis {

RuleRow::RuleRow(QWidget* parent)
    : QAbstractButton(parent),
      icon_(new QLabel(this)),
      name_(new QLabel(this)),
      trigger_(new QLabel(this)),
      action_(new QLabel(this)),
      scope_(new QLabel(this)),
      conflict_(new QLabel(QStringLiteral("Conflicting trigger · blocked"), this)) {
    setObjectName(QStringLiteral("ruleRow"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::setRole(this, QAccessible::Button);
    Accessibility::setSelected(this, false);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 11, 12, 11);
    row->setSpacing(10);
    icon_->setFixedSize(18, 20);
    icon_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(icon_, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    name_->setObjectName(QStringLiteral("ruleRowName"));
    Theme::makeHeadline(name_, 10);
    trigger_->setObjectName(QStringLiteral("ruleRowTrigger"));
    trigger_->setFont(Theme::monospace(9));
    action_->setObjectName(QStringLiteral("ruleRowAction"));
    scope_->setObjectName(QStringLiteral("ruleRowScope"));
    scope_->hide();
    conflict_->setObjectName(QStringLiteral("ruleRowConflict"));
    for (QLabel* small : {trigger_, action_, scope_, conflict_}) {
        if (small != trigger_) {
            QFont font = small->font();
            font.setPointSizeF(9);
            small->setFont(font);
        }
    }
    Theme::setTextColour(action_, Theme::secondaryText);
    Theme::setTextColour(scope_, Theme::secondaryText);
    Theme::setTextColour(conflict_, Theme::red);
    for (QLabel* label : {name_, trigger_, action_, scope_, conflict_}) {
        label->setWordWrap(true);
        lines->addWidget(label);
    }
    row->addLayout(lines, 1);
    for (QLabel* label : {icon_, name_, trigger_, action_, scope_, conflict_}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QString RuleRow::describe(const Rule& rule, bool conflicting, const QString& scope) {
    QStringList parts{
        rule.trigger ? QString::fromStdString(rule.trigger->label()) : QStringLiteral("키를 선택하세요"),
        ActionLook::title(rule.action), rule.enabled ? QStringLiteral("켜짐") : QStringLiteral("꺼짐")};
    if (!scope.isEmpty()) {
        parts << scope;
    }
    if (conflicting) {
        parts << QStringLiteral("Conflicting trigger · blocked");
    }
    return parts.join(QStringLiteral(" · "));
}

void RuleRow::setContents(const Rule& rule, bool conflicting, bool selected, const QString& scope) {
    id_ = rule.id;
    selected_ = selected;
    setProperty("ruleId", QString::fromStdString(rule.id.toString()));
    icon_->setPixmap(rule.enabled
                         ? Icons::pixmap(QStringLiteral("checkmark.circle.fill"), Theme::accent(), 17)
                         : Icons::pixmap(QStringLiteral("circle"), Theme::secondaryText(), 17));
    icon_->setProperty("symbol",
                       rule.enabled ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    name_->setText(shownName(rule.name));
    trigger_->setText(rule.trigger ? QString::fromStdString(rule.trigger->label())
                                   : QStringLiteral("키를 선택하세요"));
    // Key labels line up in a monospaced face; the Korean placeholder reads better in the text face.
    // Set through the style sheet: a plain setFont() after polishing does not stick on styled labels.
    trigger_->setStyleSheet(
        QStringLiteral("color: %1; font-family: %2; font-size: 9pt;")
            .arg(Theme::css(Theme::secondaryText()),
                 rule.trigger ? QStringLiteral("'DejaVu Sans Mono', monospace") : Theme::cssTextFamilies()));
    action_->setText(ActionLook::title(rule.action));
    scope_->setText(scope);
    scope_->setVisible(!scope.isEmpty());
    conflict_->setVisible(conflicting);
    setAccessibleName(name_->text());
    setAccessibleDescription(describe(rule, conflicting, scope));
    Accessibility::setSelected(this, selected);
    updateGeometry();
    update();
}

void RuleRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected_) {
        painter.setBrush(Theme::accent(0.10));
        painter.setPen(QPen(Theme::accent(0.5), 1));
    } else {
        painter.setBrush(Theme::controlBackground());
        painter.setPen(Qt::NoPen);
    }
    painter.drawRoundedRect(box, 10, 10);
    if (hasFocus()) {
        Theme::paintFocusRing(painter, QRectF(rect()), 10);
    }
}

}  // namespace corvantis
