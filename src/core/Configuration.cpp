#include "Configuration.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "ConfigError.h"
#include "Modifiers.h"

namespace corvantis {
namespace {

template <typename Items>
bool idsAreDistinct(const Items& items) {
    // Distinctness is tested within one list, so rules in different profiles may share an id.
    std::unordered_set<Uuid> seen;
    seen.reserve(items.size());
    for (const auto& item : items) {
        if (!seen.insert(item.id).second)
            return false;
    }
    return true;
}

// An absent trigger passes. Bits outside the mask fail, such as caps lock (0x10000); the kind is
// not looked at.
bool isSafe(const std::optional<Trigger>& trigger) {
    if (!trigger)
        return true;
    return trigger->code >= 0 && trigger->code <= 255 && (trigger->modifiers & ~Modifiers::mask) == 0;
}

bool applicationsAreValid(const Rule& rule) {
    if (rule.applications.size() > Configuration::maxApplicationsPerRule)
        return false;
    return std::ranges::all_of(rule.applications, [](const std::string& id) {
        return !id.empty() && id.size() <= Configuration::maxApplicationIdBytes;
    });
}

bool profileIsValid(const Profile& profile) {
    if (profile.rules.size() > Configuration::maxRulesPerProfile)
        return false;
    if (!idsAreDistinct(profile.rules))
        return false;
    std::size_t applications = 0;
    for (const Rule& rule : profile.rules) {
        if (!isSafe(rule.trigger) || !isSafe(rule.output) || !applicationsAreValid(rule))
            return false;
        applications += rule.applications.size();
    }
    return applications <= Configuration::maxApplicationsPerProfile;
}

bool isValid(const Configuration& config) {
    if (config.version != Configuration::currentVersion)
        return false;
    if (config.profiles.empty() || config.profiles.size() > Configuration::maxProfiles)
        return false;
    if (!idsAreDistinct(config.profiles))
        return false;
    bool selectedExists = false;
    for (const Profile& profile : config.profiles)
        selectedExists |= profile.id == config.selectedProfile;
    if (!selectedExists)
        return false;
    const Settings& s = config.settings;
    // NaN would slip through both comparisons, hence isfinite().
    if (!std::isfinite(s.volumeStep) || s.volumeStep < 0.1 || s.volumeStep > 20)
        return false;
    if (s.brightnessStep < 1 || s.brightnessStep > 50)
        return false;
    for (const Profile& profile : config.profiles) {
        if (!profileIsValid(profile))
            return false;
    }
    return true;
}

}  // namespace

Configuration::Configuration() {
    profiles.emplace_back("Everyday");
    // The profile's id is random, so it must be copied after the profile exists.
    selectedProfile = profiles.front().id;
}

Configuration Configuration::validated() const {
    if (!isValid(*this))
        throw ConfigError::invalid();
    return *this;
}

}  // namespace corvantis
