#pragma once

#include <functional>

namespace corvantis {

// The privacy permissions the program needs. Queries only read the current state; requests may
// ask the user or show how to grant it, and their outcome shows at the next query.
class Permissions {
  public:
    virtual ~Permissions() = default;

    // May post synthetic keyboard events (and so replace keys).
    virtual bool accessibility() const = 0;
    // May read the keyboards for the tap.
    virtual bool inputMonitoring() const = 0;
    // May capture the screen.
    virtual bool screenRecording() const = 0;
    // Another program holds secure keyboard input, which can keep events from the tap.
    virtual bool secureInput() const = 0;

    // Calls `onChange` on the calling thread whenever the answers may have changed (a node appeared,
    // went or got other access rights), so that nobody has to poll; a backend without such news
    // never calls it.
    virtual void watch(std::function<void()> onChange) { (void)onChange; }

    virtual void requestAccessibility() = 0;
    virtual void requestInputMonitoring() = 0;
    virtual void requestScreenRecording() = 0;
};

}  // namespace corvantis
