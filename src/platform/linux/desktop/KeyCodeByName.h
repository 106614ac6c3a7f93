#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace corvantis {

// The virtual key code whose label (as the key vocabulary names it: "A", "F12", "Tab", "←") is `name`,
// ignoring case. Shared by the readers of desktops' shortcut notations.
std::optional<std::int64_t> keyCodeByName(const QString& name);

}  // namespace corvantis
