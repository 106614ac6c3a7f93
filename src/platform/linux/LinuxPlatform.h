#pragma once

#include <memory>

#include "Platform.h"

namespace corvantis {

// Every service on the real Linux backends. The tap and the poster share one virtual keyboard.
// filePanels stays empty: the interface supplies it.
std::unique_ptr<Platform> makeLinuxPlatform();

}  // namespace corvantis
