#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ApplicationFocus.h"

namespace corvantis {

// What every desktop's focus follower keeps: the state, the focused window and the open ones, and
// the one callback told of each change. A follower only reports what its desktop said.
class ReportedApplicationFocus : public ApplicationFocus {
  public:
    State state() const override { return state_; }
    Window focused() const override { return state_ == State::following ? focused_ : Window{}; }
    std::vector<Window> openWindows() const override { return windows_; }
    void onChanged(std::function<void()> changed) override { changed_ = std::move(changed); }

  protected:
    void setState(State state);
    void report(Window focused);
    void reportWindows(std::vector<Window> windows);
    // Both at once, with one change told.
    void report(Window focused, std::vector<Window> windows);

  private:
    void tell();

    State state_ = State::starting;
    Window focused_;
    std::vector<Window> windows_;
    std::function<void()> changed_;
};

// A session that offers no way to know the focus: rules for applications do nothing there.
class NoApplicationFocus final : public ReportedApplicationFocus {
  public:
    explicit NoApplicationFocus(std::string session) : session_(std::move(session)) {}
    void start() override { setState(State::unsupported); }
    std::string route() const override { return session_; }

  private:
    std::string session_;
};

}  // namespace corvantis
