/*
 * Finds the base folder for per-user data by trying one source after another, where an empty path
 * from a step means the next source is tried.
 */
#include "UserDataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace corvantis {

namespace {

std::filesystem::path absoluteOrEmpty(const char* value) {
    if (value == nullptr)
        return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path homeFromUserDatabase() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A user without an entry gives return value 0 with a null result, so both are tested. The
    // entry's strings live in `buffer`, so the path is copied out before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    return absoluteOrEmpty(found->pw_dir);
}

}  // namespace

std::filesystem::path userDataFolder(const EnvironmentLookup& environment) {
    if (auto dataHome = absoluteOrEmpty(environment("XDG_DATA_HOME")); !dataHome.empty())
        return dataHome.lexically_normal();
    auto home = absoluteOrEmpty(environment("HOME"));
    if (home.empty())
        home = homeFromUserDatabase();
    if (home.empty())
        return {};
    // Normalizing works on the text alone, without touching the disk.
    return (home / ".local" / "share").lexically_normal();
}

std::filesystem::path userDataFolder() {
    return userDataFolder([](const char* name) { return std::getenv(name); });
}

}  // namespace corvantis
