#pragma once

#include <functional>
#include <memory>

#include "Platform.h"

namespace corvantis {

using PlatformMaker = std::function<std::unique_ptr<Platform>()>;

// The program once its command line has been answered: the application, the model on the platform
// `makePlatform` gives, the window and the tray, until it quits. Returns the exit status.
int runWindowedProgram(int argc, char** argv, const PlatformMaker& makePlatform);

}  // namespace corvantis
