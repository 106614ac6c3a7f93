#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "Action.h"

namespace corvantis {

// What the interface shows for each action: the Korean title, a symbol name and a hint, grouped into
// five categories. Kept out of the rule model, whose file format knows nothing of it. All texts are
// UTF-8 literals that live as long as the program.

// The Korean title; Spotlight and Mission Control keep their product names.
std::string_view localizedTitle(Action action);
// A symbol image name; the interface maps each to an icon of its own.
std::string_view symbol(Action action);
// One sentence pair explaining what the action needs, shared by every action of a category.
std::string_view hint(Action action);
// The category the action belongs to, one of actionCategories().
std::string_view category(Action action);

// The five categories: "단축키", "입력 언어", "소리와 재생", "모니터 밝기", "스크린샷".
const std::array<std::string_view, 5>& actionCategories();
// The actions of one category, in the order of Action::allCases(); empty for an unknown name.
std::vector<Action> actionsIn(std::string_view category);

}  // namespace corvantis
