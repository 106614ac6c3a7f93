/*
 * Holds a configuration as immutable, shared profiles, so copying it copies pointers instead of
 * rules. Following a newer configuration reuses the profiles that are unchanged and copies the
 * others, which leaves earlier copies of this object untouched. A full configuration is put
 * together again only on request.
 */
#include "SharedConfiguration.h"

#include <algorithm>

namespace corvantis {

SharedConfiguration::SharedConfiguration(const Configuration& config)
    : version_(config.version), selectedProfile_(config.selectedProfile), settings_(config.settings) {
    profiles_.reserve(config.profiles.size());
    for (const Profile& profile : config.profiles) {
        profiles_.push_back(std::make_shared<const Profile>(profile));
    }
}

// Returns whether anything differed from what was held, the order of profiles included. The new
// list is built aside because the lookups still need the old one.
bool SharedConfiguration::follow(const Configuration& config) {
    bool differs = version_ != config.version || selectedProfile_ != config.selectedProfile ||
                   settings_ != config.settings || profiles_.size() != config.profiles.size();
    std::vector<std::shared_ptr<const Profile>> next;
    next.reserve(config.profiles.size());
    for (std::size_t i = 0; i < config.profiles.size(); ++i) {
        next.push_back(sharedOrCopied(config.profiles[i], i, differs));
    }
    version_ = config.version;
    selectedProfile_ = config.selectedProfile;
    settings_ = config.settings;
    profiles_ = std::move(next);
    return differs;
}

// The profile held at the same place when it has the same id (nearly always), else the one of that id
// anywhere; kept when equal, copied otherwise.
std::shared_ptr<const Profile> SharedConfiguration::sharedOrCopied(const Profile& profile, std::size_t index,
                                                                   bool& differs) const {
    auto held = index < profiles_.size() && profiles_[index]->id == profile.id ? profiles_.begin() + index
                                                                               : profiles_.end();
    if (held == profiles_.end()) {
        held = std::find_if(profiles_.begin(), profiles_.end(),
                            [&](const auto& candidate) { return candidate->id == profile.id; });
        // An id missing from its place means a moved or new profile, so this counts as a
        // difference even if the content is reused. Going from {A, B} to {B, A} copies nothing yet
        // returns true.
        differs = true;
    }
    if (held != profiles_.end() && **held == profile) {
        return *held;
    }
    differs = true;
    return std::make_shared<const Profile>(profile);
}

// For a caller that knows only this profile changed: it is copied without comparison, and
// settings, selection and version are not looked at. If the profile counts differ or the index is
// out of range, everything is followed instead.
void SharedConfiguration::followProfile(const Configuration& config, std::size_t index) {
    if (profiles_.size() != config.profiles.size() || index >= profiles_.size()) {
        follow(config);
        return;
    }
    profiles_[index] = std::make_shared<const Profile>(config.profiles[index]);
}

Configuration SharedConfiguration::assembled() const {
    Configuration config;
    config.version = version_;
    config.selectedProfile = selectedProfile_;
    config.settings = settings_;
    // A default Configuration may already contain a profile, which must not end up among the held
    // ones.
    config.profiles.clear();
    config.profiles.reserve(profiles_.size());
    for (const auto& profile : profiles_) {
        config.profiles.push_back(*profile);
    }
    return config;
}

}  // namespace corvantis
