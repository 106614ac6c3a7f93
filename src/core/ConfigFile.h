#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Configuration.h"
#include "DocumentLimits.h"

namespace corvantis {

// The only code that turns a configuration into bytes on disk and back. Both directions validate.
// Only regular files are read or replaced; nothing here blocks on a FIFO or a device at the path.
namespace ConfigFile {

// Reads, decodes and validates. Throws FileError, LimitError, DecodingError or ConfigError. With
// limits, reading stops as soon as the file crosses one of them.
Configuration read(const std::filesystem::path& file, const DocumentLimits& limits = {});

// Validates, encodes (sorted keys, pretty-printed) and replaces `file` atomically and durably.
// Throws ConfigError (nothing written) or FileError (the old file is left intact). Creates no directory.
// A symbolic link is written through (its target is replaced, the link stays); the file keeps its mode.
// A file its owner made read-only, or that we may not write, is left alone (FileError says so).
void write(const Configuration& config, const std::filesystem::path& file);

// The raw bytes of a regular file, at most `maxBytes` (LimitError beyond). Throws FileError.
std::string readBytes(const std::filesystem::path& file, std::size_t maxBytes = SIZE_MAX);

// Replaces `file` with `bytes` atomically and durably, as write() does.
void replaceBytes(std::string_view bytes, const std::filesystem::path& file);

// Creates `file`, which must not exist yet, with exactly `bytes` and the given permissions (by default
// those of any new file), reads it back to verify it and flushes it and its folder to disk. On any
// failure nothing is left at `file`. Throws FileError.
void createVerified(std::string_view bytes, const std::filesystem::path& file,
                    std::optional<std::filesystem::perms> permissions = std::nullopt);

// Removes the temporary files that interrupted writes of `file` left beside it; returns how many.
std::size_t removeStaleTemporaries(const std::filesystem::path& file);

}  // namespace ConfigFile

}  // namespace corvantis
