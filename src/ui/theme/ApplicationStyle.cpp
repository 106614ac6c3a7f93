/*
 * Passes drawing on to the named base style and steps in at two points, the menu bar's overflow
 * icon and the list delegate of combo boxes.
 */
#include "theme/ApplicationStyle.h"

#include <QComboBox>
#include <QStyledItemDelegate>

#include "theme/Icons.h"
#include "theme/Theme.h"

namespace corvantis {

ApplicationStyle::ApplicationStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

QIcon ApplicationStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        return Icons::icon(QStringLiteral("chevron.down"), Theme::primaryText());
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void ApplicationStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    auto* picker = qobject_cast<QComboBox*>(widget);
    // A widget can be polished more than once; the check keeps a styled delegate that is already
    // there. The picker owns the new one.
    if (picker && !qobject_cast<QStyledItemDelegate*>(picker->itemDelegate())) {
        picker->setItemDelegate(new QStyledItemDelegate(picker));
    }
}

}  // namespace corvantis
