#pragma once

#include <string>
#include <string_view>

#include "Configuration.h"

namespace corvantis {

// The configuration's JSON form. Decoding checks types only; ranges belong to validated().
namespace ConfigJson {

// Throws DecodingError naming the path where the document broke.
Configuration decode(std::string_view bytes);

// Keys sorted in every object, one key per line; absent trigger/output left out.
std::string encode(const Configuration& config);

}  // namespace ConfigJson

}  // namespace corvantis
