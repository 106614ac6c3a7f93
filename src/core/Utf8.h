#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvantis {

// Just enough UTF-8 handling to keep error descriptions printable.
namespace Utf8 {

// Offset of the first byte that does not start or continue a well-formed sequence, or none.
std::optional<std::size_t> firstInvalidByte(std::string_view text);

// `text` with every ill-formed byte replaced by U+FFFD.
std::string sanitized(std::string_view text);

// At most `maxBytes` of well-formed `text`, never cutting a character in half.
std::string truncated(std::string_view text, std::size_t maxBytes);

}  // namespace Utf8

}  // namespace corvantis
