/*
 * Tests who holds the input by trying to grab it, so a failed connection counts as not held.
 */
#include "XGrabProbe.h"

#include <X11/Xlib.h>

namespace corvantis {

XGrabProbe::XGrabProbe(const std::string& display) : connection_(XOpenDisplay(display.c_str())) {}

XGrabProbe::~XGrabProbe() {
    if (connection_ != nullptr) {
        XCloseDisplay(static_cast<Display*>(connection_));
    }
}

bool XGrabProbe::inputHeldByOthers() {
    auto* x = static_cast<Display*>(connection_);
    if (x == nullptr) {
        return false;
    }
    const Window root = DefaultRootWindow(x);
    if (XGrabPointer(x, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) == GrabSuccess) {
        XUngrabPointer(x, CurrentTime);
        // Pushes the release to the server now; left in Xlib's buffer, it would keep the pointer
        // grabbed by the probe itself.
        XSync(x, False);
        return false;
    }
    if (XGrabKeyboard(x, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
        XUngrabKeyboard(x, CurrentTime);
        XSync(x, False);
        return false;
    }
    return true;
}

}  // namespace corvantis
