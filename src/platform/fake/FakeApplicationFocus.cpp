/*
 * Setters store the new value before calling the listener, so a callback reads it back at once; a
 * focus set outside State::following stays hidden until that state returns.
 */
#include "FakeApplicationFocus.h"

#include <utility>

namespace corvantis {

void FakeApplicationFocus::setState(State state) {
    state_ = state;
    tell();
}

void FakeApplicationFocus::focus(std::vector<std::string> ids, std::string title) {
    focused_ = Window{std::move(ids), std::move(title)};
    tell();
}

void FakeApplicationFocus::setOpenWindows(std::vector<Window> windows) {
    windows_ = std::move(windows);
    tell();
}

void FakeApplicationFocus::tell() {
    if (changed_)
        changed_();
}

}  // namespace corvantis
