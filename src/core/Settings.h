#pragma once

#include <cstdint>
#include <string>

namespace corvantis {

struct Settings {
    // Percent of full output volume per fine step (0.1 to 20).
    double volumeStep = 1.0;
    // Percent of the monitor's range per brightness step (1 to 50).
    std::int64_t brightnessStep = 5;
    std::string englishSource = "com.apple.keylayout.ABC";
    std::string koreanSource = "com.apple.inputmethod.Korean.2SetKorean";
    // The external monitor chosen for brightness; empty means none.
    std::string displayID;

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace corvantis
