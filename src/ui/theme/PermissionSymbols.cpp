/*
 * Supplies icons and pixmaps for named symbols from a small table of SVG drawings, with the shared
 * icon set as the other source. A lookup first searches the table. A name that is absent there, or
 * that the shared set can draw itself, goes to Icons::icon, and the rest are wrapped in a
 * TintedSvgIconEngine that recolours the black ink. The pixmap function takes the same path and
 * then asks the icon for one square size.
 */
#include "theme/PermissionSymbols.h"

#include <QByteArray>
#include <QHash>

#include "theme/Icons.h"
#include "theme/TintedSvgIconEngine.h"

namespace corvantis::PermissionSymbols {

namespace {

// Same conventions as the shared set: a 24-unit box, pure black ink, white for cut-outs.
const QHash<QString, QByteArray>& drawings() {
    // Built at the first call and never changed afterwards, so iterators into it stay valid.
    static const QHash<QString, QByteArray> svgs{
        {QStringLiteral("checkmark.shield.fill"),
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
         R"(<path d="M12,2.2 L20.2,5.2 V11.2 C20.2,16.2 16.8,20 12,21.9 C7.2,20 3.8,16.2 3.8,11.2 V5.2 Z" )"
         R"(fill="#000000"/><path d="M8.4,12 L11,14.6 L15.8,9.6" stroke="#ffffff" stroke-width="2" )"
         R"(stroke-linecap="round" stroke-linejoin="round" fill="none"/></svg>)"},
        {QStringLiteral("lock.shield"),
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
         R"(<path d="M12,2.8 L19.5,5.6 V11.2 C19.5,15.8 16.4,19.4 12,21.2 C7.6,19.4 4.5,15.8 4.5,11.2 V5.6 Z" )"
         R"(stroke="#000000" stroke-width="1.8" stroke-linejoin="round" fill="none"/>)"
         R"(<rect x="8.9" y="11" width="6.2" height="5" rx="1" fill="#000000"/>)"
         R"(<path d="M10.2,11 V9.6 C10.2,7.2 13.8,7.2 13.8,9.6 V11" stroke="#000000" stroke-width="1.5" )"
         R"(fill="none"/></svg>)"},
        {QStringLiteral("dot.radiowaves.left.and.right"),
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
         R"(<circle cx="12" cy="12" r="2.2" fill="#000000"/>)"
         R"(<path d="M8.2,8.2 A5.4,5.4 0 0 0 8.2,15.8 M15.8,8.2 A5.4,5.4 0 0 1 15.8,15.8 )"
         R"(M5.2,5.2 A9.6,9.6 0 0 0 5.2,18.8 M18.8,5.2 A9.6,9.6 0 0 1 18.8,18.8" stroke="#000000" )"
         R"(stroke-width="1.8" stroke-linecap="round" fill="none"/></svg>)"},
    };
    return svgs;
}

}  // namespace

QIcon icon(const QString& symbol, const QColor& colour) {
    const auto own = drawings().constFind(symbol);
    // The end test comes first and also catches unknown names, so the iterator is dereferenced
    // below only when it points at a drawing.
    if (own == drawings().constEnd() || Icons::hasDrawing(symbol)) {
        return Icons::icon(symbol, colour);
    }
    // QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new TintedSvgIconEngine(*own, colour));
}

QPixmap pixmap(const QString& symbol, const QColor& colour, int size) {
    return icon(symbol, colour).pixmap(size, size);
}

}  // namespace corvantis::PermissionSymbols
