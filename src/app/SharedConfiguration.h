#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Configuration.h"
#include "Profile.h"
#include "Settings.h"
#include "Uuid.h"

namespace corvantis {

// A configuration whose profiles are held by shared, immutable pointers. The store keeps the one it
// last committed and hands the writer a copy of it: following a change copies only the profiles that
// changed and shares the others with the copy before, so that an edit of one rule of the largest
// configuration copies 500 rules on the main thread, not 50,000. Copying this object copies pointers.
class SharedConfiguration {
  public:
    SharedConfiguration() = default;
    explicit SharedConfiguration(const Configuration& config);

    // Becomes `config`: each profile equal to the one of the same id held so far stays shared, any
    // other is copied. Returns whether anything differed (values, order or number of profiles).
    bool follow(const Configuration& config);
    // Becomes `config` when only its profile at `index` may have changed since the last follow.
    void followProfile(const Configuration& config, std::size_t index);

    // An independent copy of the whole configuration (the writer makes it on its own thread).
    Configuration assembled() const;

  private:
    std::shared_ptr<const Profile> sharedOrCopied(const Profile& profile, std::size_t index,
                                                  bool& differs) const;

    std::int64_t version_ = Configuration::currentVersion;
    Uuid selectedProfile_;
    Settings settings_;
    std::vector<std::shared_ptr<const Profile>> profiles_;
};

}  // namespace corvantis
