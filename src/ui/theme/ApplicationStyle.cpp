#include "theme/ApplicationStyle.h"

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

}  // namespace corvantis
