/*
 * Turns key and media requests into keyboard events and records them through one shared path, so
 * both kinds meet the same filter and marking.
 */
#include "FakeEventPoster.h"

#include "KeyEvents.h"

namespace corvantis {

bool FakeEventPoster::postKey(std::int64_t keycode, bool down, std::uint64_t flags) {
    return post(KeyEvents::key(down ? KeyboardEvent::keyDown : KeyboardEvent::keyUp, keycode, flags));
}

bool FakeEventPoster::postMedia(std::int64_t data1) {
    return post(KeyEvents::systemDefined(KeyboardEvent::mediaSubtype, data1));
}

bool FakeEventPoster::post(const KeyboardEvent& event) {
    if (!accepts(event)) {
        return false;
    }
    posted.push_back(event);
    // Set on the stored copy, after `accepts` has judged the event.
    posted.back().userData = injectionMarker;
    return true;
}

}  // namespace corvantis
