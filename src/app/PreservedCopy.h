#pragma once

#include <cstdint>
#include <filesystem>

namespace corvantis {

// Keeps an unreadable configuration file safe before the program starts over: copies it byte for byte
// beside itself as "profiles-unreadable-<seconds>.json". An existing copy is never replaced; a second
// failure within the same second gets "-2", "-3"… before ".json". The copy has the original's
// permissions. The copy is flushed to disk before
// this returns, because the next save replaces the original. Returns the copy's path; throws FileError.
std::filesystem::path preserveUnreadableCopy(const std::filesystem::path& original,
                                             std::int64_t secondsSinceEpoch);

}  // namespace corvantis
