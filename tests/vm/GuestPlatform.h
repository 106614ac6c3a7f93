#pragma once

#include "Platform.h"

namespace corvantis::vmtest {

// The real Linux keyboard backends (tap, poster, shortcuts, permissions, in-window monitor). The guest
// has no sound server and no input method, so audio and input sources are silent stand-ins that
// answer at once: a step action is counted where the engine hands it over.
Platform makeGuestPlatform();

}  // namespace corvantis::vmtest
