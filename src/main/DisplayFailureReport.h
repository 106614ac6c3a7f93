#pragma once

#include <string>

namespace corvantis {

// Qt ends a program whose display it cannot open with abort() (status 134), after a few lines that end
// in advice to reinstall the application. While a report is armed, what Qt says is held back, and that
// end becomes one line saying what is missing, and status 1. Once the application has its display,
// release() passes what was held back on to where Qt's messages went before. One at a time.
class DisplayFailureReport {
  public:
    DisplayFailureReport();
    ~DisplayFailureReport();
    DisplayFailureReport(const DisplayFailureReport&) = delete;
    DisplayFailureReport& operator=(const DisplayFailureReport&) = delete;

    void release();

    // The line said when no window can be opened, for the session's DISPLAY and WAYLAND_DISPLAY.
    static std::string explanation(const char* display, const char* waylandDisplay);

  private:
    bool armed_ = true;
};

}  // namespace corvantis
