#pragma once

#include <string>
#include <vector>

namespace corvantis {

// The stored default source identifiers, standing for the US layout and the Hangul engine of
// whichever framework runs, so that the starter settings work without being chosen again.
namespace InputSourceAliases {

inline constexpr const char* kEnglish = "com.apple.keylayout.ABC";
inline constexpr const char* kKorean = "com.apple.inputmethod.Korean.2SetKorean";

// The alias a framework's identifier is shown as, or the identifier itself.
std::string aliasOf(const std::string& frameworkId);
// The framework identifiers an identifier may stand for, most likely first; itself when it is no alias.
std::vector<std::string> frameworkIds(const std::string& id);

}  // namespace InputSourceAliases

}  // namespace corvantis
