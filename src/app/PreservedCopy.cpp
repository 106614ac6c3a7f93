#include "PreservedCopy.h"

#include <string>
#include <system_error>

#include "ConfigError.h"
#include "ConfigFile.h"

namespace corvantis {

namespace {

bool nameTaken(const std::filesystem::path& path) {
    std::error_code ignored;
    // A dangling link still holds the name.
    return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

// For 1700000000 it tries "profiles-unreadable-1700000000.json", then the same stem with "-2",
// "-3" and so on until a name is free.
std::filesystem::path freeCopyName(const std::filesystem::path& folder, std::int64_t seconds) {
    const std::string stem = "profiles-unreadable-" + std::to_string(seconds);
    auto candidate = folder / (stem + ".json");
    for (int suffix = 2; nameTaken(candidate); ++suffix) {
        candidate = folder / (stem + "-" + std::to_string(suffix) + ".json");
    }
    return candidate;
}

}  // namespace

std::filesystem::path preserveUnreadableCopy(const std::filesystem::path& original,
                                             std::int64_t secondsSinceEpoch) {
    std::string bytes;
    try {
        // Refuses a FIFO or a device at the path instead of blocking on it.
        bytes = ConfigFile::readBytes(original);
    } catch (const FileError& error) {
        throw FileError("Could not read " + original.filename().string() + ": " + error.what());
    }
    const auto copy = freeCopyName(original.parent_path(), secondsSinceEpoch);
    // Whoever may not read the original may not read its copy either.
    std::error_code error;
    const auto permissions = std::filesystem::status(original, error).permissions();
    try {
        ConfigFile::createVerified(bytes, copy, error ? std::nullopt : std::optional(permissions));
    } catch (const FileError& error) {
        throw FileError("Could not write " + copy.filename().string() + ": " + error.what());
    }
    return copy;
}

}  // namespace corvantis
