#include "desktop/ReportedApplicationFocus.h"

#include <utility>

namespace corvantis {

void ReportedApplicationFocus::setState(State state) {
    if (state == state_)
        return;
    state_ = state;
    tell();
}

void ReportedApplicationFocus::report(Window focused) {
    if (focused == focused_)
        return;
    focused_ = std::move(focused);
    tell();
}

void ReportedApplicationFocus::reportWindows(std::vector<Window> windows) {
    if (windows == windows_)
        return;
    windows_ = std::move(windows);
    tell();
}

void ReportedApplicationFocus::report(Window focused, std::vector<Window> windows) {
    if (focused == focused_ && windows == windows_)
        return;
    focused_ = std::move(focused);
    windows_ = std::move(windows);
    tell();
}

void ReportedApplicationFocus::tell() {
    if (changed_)
        changed_();
}

}  // namespace corvantis
