#pragma once

#include <string>

namespace corvantis {

// One keyboard input source the user can select: its identifier and display name.
struct InputSourceInfo {
    std::string id;
    std::string name;

    friend bool operator==(const InputSourceInfo&, const InputSourceInfo&) = default;
};

}  // namespace corvantis
