#pragma once

#include <QString>
#include <string>
#include <vector>

namespace corvantis {

class ApplicationCatalogue;

// How the window names the applications a rule is for.
namespace ScopeTexts {

// "Text Editor, Firefox ESR": each id by its entry's name where one is installed.
QString names(const std::vector<std::string>& ids, const ApplicationCatalogue& catalogue);
// The rule row's line for a rule for applications: "Applies to: Text Editor, Firefox ESR".
QString rowLine(const std::vector<std::string>& ids, const ApplicationCatalogue& catalogue);

}  // namespace ScopeTexts

}  // namespace corvantis
