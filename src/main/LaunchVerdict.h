#pragma once

#include <QString>

#include "desktop/SessionBusInstance.h"
#include "process/RuntimeDirLock.h"

namespace corvantis {

// What a launch does once the session bus has answered and the lock was tried. A running copy holds
// both, so that a copy started without the bus and one started with it still exclude each other.
struct LaunchVerdict {
    // Go on as the running program; otherwise end with `exitCode`.
    bool proceed = true;
    int exitCode = 0;
    // Why this launch ends, for the user: a launch from a menu has no terminal to read.
    QString refusal;
    // For standard error only: how the launch went on despite something.
    QString note;

    static LaunchVerdict decide(SessionBusInstance::Claim claim, RuntimeDirLock& lock);
};

}  // namespace corvantis
