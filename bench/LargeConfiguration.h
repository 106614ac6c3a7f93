#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Configuration.h"

namespace corvantis::bench {

// A valid configuration of `profileCount` profiles with `rulesPerProfile` rules each, the middle
// profile selected. Names differ from profile to profile and every fourth one wraps in the rule list;
// half the rules are on, a third send a shortcut, the rest step the volume.
inline Configuration configurationOf(std::size_t profileCount, std::size_t rulesPerProfile) {
    Configuration config;
    config.profiles.clear();
    for (std::size_t p = 0; p < profileCount; ++p) {
        Profile profile("Profile " + std::to_string(p + 1));
        for (std::size_t r = 0; r < rulesPerProfile; ++r) {
            Rule rule;
            rule.name = "Rule " + std::to_string(p + 1) + "." + std::to_string(r + 1) + " → 한/영" +
                        (r % 4 == 0 ? " 전환, 오른쪽 Alt 단독 탭으로 입력 언어를 바꾸는 규칙" : "");
            rule.enabled = r % 2 == 0;
            rule.action = r % 3 == 0 ? Action::shortcut : Action::volumeUp;
            rule.trigger = Trigger(Trigger::Kind::key, static_cast<std::int64_t>(r % 128), 0x100000);
            rule.output = Trigger(Trigger::Kind::key, 8, 0x120000);
            profile.rules.push_back(rule);
        }
        config.profiles.push_back(profile);
    }
    config.selectedProfile = config.profiles[profileCount / 2].id;
    return config;
}

}  // namespace corvantis::bench
