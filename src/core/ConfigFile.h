#pragma once

#include <filesystem>

#include "Configuration.h"

namespace corvantis {

// The only code that turns a configuration into bytes on disk and back. Both directions validate.
namespace ConfigFile {

// Reads, decodes and validates. Throws FileError, DecodingError or ConfigError.
Configuration read(const std::filesystem::path& file);

// Validates, encodes (sorted keys, pretty-printed) and replaces `file` atomically and durably.
// Throws ConfigError (nothing written) or FileError (the old file is left intact). Creates no directory.
void write(const Configuration& config, const std::filesystem::path& file);

}  // namespace ConfigFile

}  // namespace corvantis
