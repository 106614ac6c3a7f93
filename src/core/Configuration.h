#pragma once

#include <cstdint>
#include <vector>

#include "Profile.h"
#include "Settings.h"
#include "Uuid.h"

namespace corvantis {

// The persisted document: every profile, which one is active, and the global settings.
struct Configuration {
    static constexpr std::int64_t currentVersion = 1;
    static constexpr std::size_t maxProfiles = 100;
    static constexpr std::size_t maxRulesPerProfile = 500;
    // What a rule for applications may name: a few ids of at most a desktop-file id's usual length.
    static constexpr std::size_t maxApplicationsPerRule = 16;
    static constexpr std::size_t maxApplicationIdBytes = 128;
    // Across one profile's rules: keeps the largest valid file near the size it had before rules could
    // name applications.
    static constexpr std::size_t maxApplicationsPerProfile = 1000;

    std::int64_t version = currentVersion;
    std::vector<Profile> profiles;
    Uuid selectedProfile;
    Settings settings;

    // One empty profile named "Everyday", selected.
    Configuration();

    // An identical copy when every rule holds; throws ConfigError::invalid otherwise. Repairs nothing.
    Configuration validated() const;

    friend bool operator==(const Configuration&, const Configuration&) = default;
};

}  // namespace corvantis
