#include "FakeEventPoster.h"

namespace corvantis {

bool FakeEventPoster::postKey(std::int64_t keycode, bool down, std::uint64_t flags) {
    KeyboardEvent event;
    event.type = down ? KeyboardEvent::keyDown : KeyboardEvent::keyUp;
    event.keycode = keycode;
    event.flags = flags;
    return post(event);
}

bool FakeEventPoster::postMedia(std::int64_t data1) {
    KeyboardEvent event;
    event.type = KeyboardEvent::systemDefined;
    event.subtype = KeyboardEvent::mediaSubtype;
    event.data1 = data1;
    return post(event);
}

bool FakeEventPoster::post(const KeyboardEvent& event) {
    if (!accepts(event)) {
        return false;
    }
    posted.push_back(event);
    posted.back().userData = injectionMarker;
    return true;
}

}  // namespace corvantis
