/*
 * Turns the names a desktop gives for a window into a short list of ids. Raw X11 properties are
 * first cut at their NULs and put in order of preference, then pass through the same cleaning that
 * other callers use directly.
 */
#include "desktop/WindowIds.h"

#include <algorithm>

#include "ApplicationId.h"

namespace corvantis::WindowIds {
namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";

// A property's text up to its first NUL.
std::string_view untilNul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

std::string desktopFileId(std::string_view name) {
    // A bare ".desktop" stays as it is, since cutting it would leave nothing. The folder part goes
    // only from names with the suffix, so "a/b" stays "a/b".
    if (name.size() <= kDesktopSuffix.size() || !name.ends_with(kDesktopSuffix))
        return std::string(name);
    name.remove_suffix(kDesktopSuffix.size());
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    return std::string(name);
}

std::vector<std::string> cleaned(const std::vector<std::string>& ids) {
    std::vector<std::string> result;
    for (const std::string& raw : ids) {
        std::string id = desktopFileId(raw);
        if (id.empty() || id.size() > maxIdBytes)
            continue;
        // The first spelling wins and keeps its place, so the caller's order is the order of
        // preference.
        const bool seen = std::ranges::any_of(
            result, [&](const std::string& known) { return ApplicationId::same(known, id); });
        if (!seen)
            result.push_back(std::move(id));
        if (result.size() == maxIds)
            break;
    }
    return result;
}

std::vector<std::string> fromX11(std::string_view gtkApplicationId, std::string_view kdeDesktopFile,
                                 std::string_view wmClass) {
    const std::string_view instance = untilNul(wmClass);
    // For "foot\0Foot\0" the instance is 4 bytes of 10, so the rest starts at byte 5 with the
    // class. Without a NUL, substr() would start past the end and throw, hence the size check.
    const std::string_view rest = instance.size() < wmClass.size() ? wmClass.substr(instance.size() + 1) : "";
    return cleaned({std::string(untilNul(gtkApplicationId)), std::string(untilNul(kdeDesktopFile)),
                    std::string(untilNul(rest)), std::string(instance)});
}

}  // namespace corvantis::WindowIds
