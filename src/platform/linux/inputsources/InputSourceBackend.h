#pragma once

#include <optional>
#include <string>
#include <vector>

#include "InputSourceInfo.h"

namespace corvantis {

// One input-method framework or layout switcher of the desktop, speaking its own identifiers.
class InputSourceBackend {
  public:
    virtual ~InputSourceBackend() = default;

    // Whether the framework runs in this session right now.
    virtual bool running() = 0;
    // The sources the user enabled, in the framework's order; those without a name are left out.
    virtual std::vector<InputSourceInfo> sources() = 0;
    virtual std::optional<std::string> current() = 0;
    virtual bool select(const std::string& id) = 0;
};

}  // namespace corvantis
