#pragma once

#include <string>

namespace corvantis {

// Tells whether another client of an X server holds both the pointer and the keyboard, which is how
// an interactive area selection shows that it is ready. Kept apart because Xlib's macros clash with
// Qt and GoogleTest names.
class XGrabProbe {
  public:
    explicit XGrabProbe(const std::string& display);
    ~XGrabProbe();
    XGrabProbe(const XGrabProbe&) = delete;
    XGrabProbe& operator=(const XGrabProbe&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // A grab of our own that succeeds shows the input is free; it is released at once.
    bool inputHeldByOthers();

  private:
    void* connection_;
};

}  // namespace corvantis
