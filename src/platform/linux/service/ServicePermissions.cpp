/*
 * Answers from live sources, the RemoteRouter's state for monitoring and typing and the session's
 * capture route for screen recording, and passes router changes to one listener.
 */
#include "service/ServicePermissions.h"

#include "desktop/CaptureRoute.h"
#include "desktop/DesktopSession.h"

namespace corvantis {

ServicePermissions::ServicePermissions(RemoteRouter& service) : service_(service) {
    service_.onStateChanged([this] {
        if (listener_)
            listener_();
    });
}

bool ServicePermissions::inputMonitoring() const {
    // A locked or background session counts as granted too; while connecting, lost or refused it
    // does not.
    switch (service_.state()) {
        case RemoteRouter::State::serving:
        case RemoteRouter::State::locked:
        case RemoteRouter::State::otherSession:
            return true;
        default:
            return false;
    }
}

bool ServicePermissions::accessibility() const {
    return inputMonitoring() && service_.canType();
}

bool ServicePermissions::screenRecording() const {
    return CaptureRoute::forSession(DesktopSession::current()).installed();
}

}  // namespace corvantis
