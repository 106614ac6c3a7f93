#pragma once

#include <vector>

#include "Rule.h"

namespace corvantis {

// The ready-made rules the Rules page offers to a new user, in order, each with a fresh id and switched
// off. Only the input toggle comes with a key (a right Option tap); the others wait to be recorded.
std::vector<Rule> starterRules();

}  // namespace corvantis
