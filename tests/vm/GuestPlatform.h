#pragma once

#include "Platform.h"

namespace corvantis::vmtest {

// The real Linux keyboard backends (tap, poster, shortcuts, permissions, in-window monitor). The guest
// has no input method and, normally, no sound server, so input sources and audio are silent stand-ins
// that answer at once: a step action is counted where the engine hands it over.
Platform makeGuestPlatform();

// From now on the guest's audio is the real libpulse client, talking to a sound server that accepts
// and never answers. Main thread.
bool useHungSoundServer();

}  // namespace corvantis::vmtest
