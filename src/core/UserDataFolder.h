#pragma once

#include <filesystem>
#include <functional>

namespace corvantis {

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The user's data folder by the XDG rules: $XDG_DATA_HOME when it is an absolute path (a relative one
// is invalid and ignored), else .local/share in the home folder, taken from $HOME when that is absolute
// and from the user database otherwise. Empty when there is no home folder at all.
std::filesystem::path userDataFolder(const EnvironmentLookup& environment);
std::filesystem::path userDataFolder();

}  // namespace corvantis
