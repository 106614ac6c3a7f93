#include "theme/InterfaceFont.h"

#include <QFontDatabase>

// Resources of a static library are not registered until something names them.
static void registerInterfaceFontResource() {
    Q_INIT_RESOURCE(interface_font);
}

namespace corvantis::InterfaceFont {

bool install() {
    static const bool installed = [] {
        registerInterfaceFontResource();
        bool loaded = true;
        for (const char* face : {":/fonts/CorvantisSans-Regular.otf", ":/fonts/CorvantisSans-Bold.otf"}) {
            loaded = QFontDatabase::addApplicationFont(QLatin1String(face)) >= 0 && loaded;
        }
        return loaded;
    }();
    return installed;
}

}  // namespace corvantis::InterfaceFont
