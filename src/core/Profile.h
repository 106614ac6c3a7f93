#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Rule.h"
#include "Uuid.h"

namespace corvantis {

// A named list of rules; one profile of the configuration is selected at a time.
struct Profile {
    Uuid id = Uuid::random();
    std::string name;
    std::vector<Rule> rules;

    Profile() = default;
    explicit Profile(std::string name) : name(std::move(name)) {}

    friend bool operator==(const Profile&, const Profile&) = default;
};

}  // namespace corvantis
