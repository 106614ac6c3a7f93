#pragma once

#include <optional>
#include <string>
#include <vector>

#include "InputSourceInfo.h"

namespace corvantis {

// The session's keyboard input sources (layouts and input methods).
class InputSourceService {
  public:
    virtual ~InputSourceService() = default;

    // Enabled, selectable sources in the platform's order; empty when there are none.
    virtual std::vector<InputSourceInfo> sources() = 0;
    // Identifier of the current source, if the platform reports one.
    virtual std::optional<std::string> current() = 0;
    // Selects a source by identifier; false when the platform refuses.
    virtual bool select(const std::string& id) = 0;
};

}  // namespace corvantis
