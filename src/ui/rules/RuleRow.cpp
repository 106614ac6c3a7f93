#include "rules/RuleRow.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "rules/ActionLook.h"
#include "theme/Icons.h"
#include "widgets/Accessibility.h"
#include "widgets/ShownName.h"

namespace corvantis {

namespace {

constexpr int sideMargin = 12;
constexpr int verticalMargin = 11;
constexpr QSize iconBox(18, 20);
constexpr int iconPixels = 17;
constexpr int iconGap = 10;
constexpr int lineGap = 6;
// What the row asks to be before the list gives it a width: the list is 230 to 310 wide.
constexpr int preferredWidth = 260;

const QString& noKeyText() {
    static const QString text = QStringLiteral("키를 선택하세요");
    return text;
}

QString triggerLabel(const Rule& rule) {
    return rule.trigger ? QString::fromStdString(rule.trigger->label()) : noKeyText();
}

const char* symbolOf(bool enabled) {
    return enabled ? "checkmark.circle.fill" : "circle";
}

QFont sized(QFont font, double pointSize, QFont::Weight weight = QFont::Normal) {
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// Lines break between words, and inside a word longer than the row (a name without spaces), so that
// nothing is drawn past the row's edge.
QTextOption wrapping() {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

}  // namespace

// Breaks the shaped text into lines at `width`, each line on a whole pixel one leading below the last
// (as a label's lines are), and returns the height.
int RuleRow::layOut(Line& line, int width) {
    QTextLayout& layout = line.layout;
    if (!line.shaping) {
        layout.beginLayout();
        line.shaping = true;
    } else {
        layout.clearLayout();
    }
    qreal bottom = -line.leading;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(std::max(1, width));
        bottom = std::ceil(bottom + line.leading);
        row.setPosition(QPointF(0, bottom));
        bottom += row.ascent() + row.descent();
    }
    return static_cast<int>(std::ceil(std::max<qreal>(bottom, 0)));
}

RuleRow::RuleRow(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("ruleRow"));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Accessibility::setRole(this, QAccessible::Button);
    Accessibility::setSelected(this, false);
    lines_[nameLine].colour = Theme::primaryText;
    lines_[conflictLine].colour = Theme::red;
    for (Line& line : lines_) {
        line.layout.setTextOption(wrapping());
        // Drawing would otherwise drop the glyphs, and the next width would shape the text again.
        line.layout.setCacheEnabled(true);
    }
    setLine(conflictLine, QStringLiteral("Conflicting trigger · blocked"), sized(font(), 9));
}

RuleRow::~RuleRow() = default;

QString RuleRow::describe(const Rule& rule, bool conflicting, const QString& scope) {
    QStringList parts{triggerLabel(rule), ActionLook::title(rule.action),
                      rule.enabled ? QStringLiteral("켜짐") : QStringLiteral("꺼짐")};
    if (!scope.isEmpty()) {
        parts << scope;
    }
    if (conflicting) {
        parts << QStringLiteral("Conflicting trigger · blocked");
    }
    return parts.join(QStringLiteral(" · "));
}

QString RuleRow::symbol() const {
    return QString::fromLatin1(symbolOf(shown_.enabled));
}

int RuleRow::nameLineCount() const {
    lineHeight(nameLine, textWidth(width()));
    return lines_[nameLine].layout.lineCount();
}

bool RuleRow::setContents(const Rule& rule, bool conflicting, bool selected, const QString& scope) {
    const bool first = !filled_;
    if (!first && rule == shown_ && conflicting == conflicting_ && selected == selected_ && scope == scope_) {
        return false;
    }
    const bool measuresChanged = first || rule.name != shown_.name || rule.trigger != shown_.trigger ||
                                 rule.action != shown_.action || conflicting != conflicting_ ||
                                 scope != scope_;
    if (first || rule.id != shown_.id) {
        setProperty("ruleId", QString::fromStdString(rule.id.toString()));
    }
    filled_ = true;
    shown_ = rule;
    conflicting_ = conflicting;
    scope_ = scope;
    selected_ = selected;
    if (measuresChanged) {
        restyleLines();
        setAccessibleName(nameText());
        updateGeometry();
    }
    setAccessibleDescription(describe(rule, conflicting, scope));
    Accessibility::setSelected(this, selected);
    update();
    return true;
}

void RuleRow::restyleLines() {
    const QFont base = font();
    setLine(nameLine, shownName(shown_.name), sized(base, 10, QFont::DemiBold));
    // Key labels line up in a monospaced face; the Korean placeholder reads better in the text face.
    setLine(triggerLine, triggerLabel(shown_), shown_.trigger ? Theme::monospace(9) : sized(base, 9));
    setLine(actionLine, ActionLook::title(shown_.action), sized(base, 9));
    setLine(scopeLine, scope_, sized(base, 9));
    setLine(conflictLine, lines_[conflictLine].text, sized(base, 9));
    forgetHeights();
}

void RuleRow::setLine(LineIndex index, const QString& text, const QFont& font) {
    Line& line = lines_[index];
    if (line.text == text && line.layout.font() == font) {
        return;
    }
    if (line.shaping) {
        line.layout.endLayout();
        line.shaping = false;
    }
    line.text = text;
    line.layout.setText(text);
    line.layout.setFont(font);
    line.leading = QFontMetricsF(font).leading();
    line.width = -1;
}

void RuleRow::forgetHeights() {
    heights_.fill({-1, 0});
    nextHeight_ = 0;
}

bool RuleRow::lineShown(int index) const {
    switch (index) {
        case scopeLine:
            return !scope_.isEmpty();
        case conflictLine:
            return conflicting_;
        default:
            return true;
    }
}

int RuleRow::textWidth(int rowWidth) {
    return rowWidth - 2 * sideMargin - iconBox.width() - iconGap;
}

int RuleRow::lineHeight(LineIndex index, int width) const {
    Line& line = lines_[index];
    if (line.width != width) {
        line.height = layOut(line, width);
        line.width = width;
    }
    return line.height;
}

int RuleRow::heightForWidth(int width) const {
    for (const auto& [known, height] : heights_) {
        if (known == width) {
            return height;
        }
    }
    const int text = textWidth(width);
    int lines = -lineGap;
    for (int i = 0; i < lineCount; ++i) {
        if (lineShown(i)) {
            lines += lineHeight(static_cast<LineIndex>(i), text) + lineGap;
        }
    }
    const int height = std::max(lines, iconBox.height()) + 2 * verticalMargin;
    heights_[nextHeight_] = {width, height};
    nextHeight_ = (nextHeight_ + 1) % static_cast<int>(heights_.size());
    return height;
}

QSize RuleRow::sizeHint() const {
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize RuleRow::minimumSizeHint() const {
    return {2 * sideMargin + iconBox.width() + iconGap + 40, 2 * verticalMargin + iconBox.height()};
}

void RuleRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        restyleLines();
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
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

    const QPixmap icon =
        Icons::pixmap(symbol(), shown_.enabled ? Theme::accent() : Theme::secondaryText(), iconPixels);
    const QSize iconShown = icon.deviceIndependentSize().toSize();
    painter.drawPixmap(sideMargin + (iconBox.width() - iconShown.width()) / 2, verticalMargin, icon);

    const int left = sideMargin + iconBox.width() + iconGap;
    const int text = textWidth(width());
    qreal top = verticalMargin;
    for (int i = 0; i < lineCount; ++i) {
        if (!lineShown(i)) {
            continue;
        }
        const auto index = static_cast<LineIndex>(i);
        const int height = lineHeight(index, text);
        painter.setPen(lines_[index].colour());
        lines_[index].layout.draw(&painter, QPointF(left, top));
        top += height + lineGap;
    }
    if (hasFocus()) {
        Theme::paintFocusRing(painter, QRectF(rect()), 10);
    }
}

}  // namespace corvantis
