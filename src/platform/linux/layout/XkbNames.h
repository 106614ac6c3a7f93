#pragma once

#include <string>

namespace corvantis {

// A keyboard layout as XKB names it: rules, model, layout, variant and options, each as the session
// stores it (comma-separated lists for layouts, variants and options). Empty fields take XKB's
// defaults.
struct XkbNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;

    bool operator==(const XkbNames&) const = default;
};

}  // namespace corvantis
