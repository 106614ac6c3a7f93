#pragma once

#include <memory>

#include "Platform.h"

namespace corvantis {

// Every backend replaced by its in-memory fake: a tap fed by the test, permissions all withheld,
// recorded output, an empty login-item registry, panels that cancel and tools that cannot start.
// Tests reach a fake through the bundle, e.g. static_cast<FakePermissions&>(*platform.permissions).
std::unique_ptr<Platform> makeFakePlatform();

}  // namespace corvantis
