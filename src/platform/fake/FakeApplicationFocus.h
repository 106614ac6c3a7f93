#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ApplicationFocus.h"

namespace corvantis {

// A desktop whose focus and windows the test sets, telling of each change as a real one would.
class FakeApplicationFocus : public ApplicationFocus {
  public:
    void start() override { ++startCount; }
    State state() const override { return state_; }
    std::string route() const override { return routeName; }
    // As a real desktop's: nothing known while the focus is not followed.
    Window focused() const override { return state_ == State::following ? focused_ : Window{}; }
    std::vector<Window> openWindows() const override { return windows_; }
    void onChanged(std::function<void()> changed) override { changed_ = std::move(changed); }
    std::string extensionId() const override { return extension; }
    void enableExtension() override { ++enableCount; }

    void setState(State state);
    // Focuses a window of these ids (none: nothing known).
    void focus(std::vector<std::string> ids, std::string title = {});
    void setOpenWindows(std::vector<Window> windows);

    std::string routeName = "X11";
    std::string extension;
    int startCount = 0;
    int enableCount = 0;

  private:
    void tell();

    State state_ = State::following;
    Window focused_;
    std::vector<Window> windows_;
    std::function<void()> changed_;
};

}  // namespace corvantis
