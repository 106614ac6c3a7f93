#pragma once

#include <vector>

#include "InputSourceInfo.h"
#include "InputSourceService.h"
#include "Settings.h"

// Switching between the two keyboard input sources chosen in the settings. Keeps no state.
namespace corvantis::InputSources {

// The enabled, selectable sources in the platform's order.
std::vector<InputSourceInfo> sources(InputSourceService& service);

// Selects the English source when the Korean one is current, the Korean source otherwise.
// Throws ActionFailure.
void toggle(InputSourceService& service, const Settings& settings);

}  // namespace corvantis::InputSources
