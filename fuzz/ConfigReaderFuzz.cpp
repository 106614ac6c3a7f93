// Arbitrary bytes into the configuration reader. Reading may refuse the bytes, but only with the two
// documented errors; whatever it accepts must write and read back to an equal configuration.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ConfigError.h"
#include "ConfigJson.h"
#include "Configuration.h"

namespace {

using corvantis::Configuration;
namespace ConfigJson = corvantis::ConfigJson;

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Configuration config;
    try {
        config = ConfigJson::decode(bytes).validated();
    } catch (const corvantis::DecodingError&) {
        return 0;
    } catch (const corvantis::ConfigError&) {
        return 0;
    }
    const std::string written = ConfigJson::encode(config);
    const Configuration reread = ConfigJson::decode(written).validated();
    if (!(reread == config))
        mismatch("the configuration read back differs");
    if (ConfigJson::encode(reread) != written)
        mismatch("the second write differs from the first");
    return 0;
}
