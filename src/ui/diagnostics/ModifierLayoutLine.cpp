#include "diagnostics/ModifierLayoutLine.h"

#include <QPointer>

#include "theme/Theme.h"
#include "widgets/LazyTextSelection.h"

namespace corvantis {
namespace {

QString field(const char* name, const std::string& value) {
    return QStringLiteral("%1 %2").arg(QLatin1String(name),
                                       value.empty() ? QStringLiteral("—") : QString::fromStdString(value));
}

}  // namespace

ModifierLayoutLine::ModifierLayoutLine(ModifierLayout& layout, QWidget* parent)
    : QLabel(parent), layout_(layout) {
    setObjectName(QStringLiteral("modifierLayout"));
    setWordWrap(true);
    LazyTextSelection::enable(this, Qt::TextSelectableByMouse);
    Theme::makeSecondary(this);
    setText(describe(layout_.report()));
    layout_.onChanged([line = QPointer<ModifierLayoutLine>(this)] {
        if (line)
            line->setText(describe(line->layout_.report()));
    });
}

QString ModifierLayoutLine::describe(const ModifierLayout::Report& report) {
    QString text = QStringLiteral("Keyboard layout (%1): %2 · %3 · %4 · %5 · %6")
                       .arg(QString::fromStdString(report.source), field("layout", report.layout),
                            field("variant", report.variant), field("options", report.options),
                            field("model", report.model), field("rules", report.rules));
    if (!report.compiled)
        text += QStringLiteral("\nThis layout does not compile; every key keeps its usual modifier.");
    QStringList roles;
    for (const auto& [key, role] : report.roles)
        roles << QStringLiteral("%1 %2").arg(QString::fromStdString(key), QString::fromStdString(role));
    text += QStringLiteral("\nModifier keys: ") + roles.join(QStringLiteral(" · "));
    return text;
}

}  // namespace corvantis
