/*
 * Turns application ids into display text: names() looks each one up in the catalogue and joins
 * them in the given order, and rowLine() adds a label in front.
 */
#include "rules/ScopeTexts.h"

#include <QStringList>

#include "ApplicationCatalogue.h"

namespace corvantis::ScopeTexts {

QString names(const std::vector<std::string>& ids, const ApplicationCatalogue& catalogue) {
    QStringList shown;
    for (const std::string& id : ids)
        shown << catalogue.nameOf(id);
    return shown.join(QStringLiteral(", "));
}

QString rowLine(const std::vector<std::string>& ids, const ApplicationCatalogue& catalogue) {
    return QStringLiteral("Applies to: ") + names(ids, catalogue);
}

}  // namespace corvantis::ScopeTexts
