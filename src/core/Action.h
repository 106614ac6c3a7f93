#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace corvantis {

// The closed list of things a rule can do. The raw value of each case is its name, which the file stores.
class Action {
  public:
    enum Case : std::uint8_t {
        brightnessUp,
        brightnessDown,
        volumeUp,
        volumeDown,
        mute,
        screenshotFull,
        screenshotArea,
        inputToggle,
        copy,
        paste,
        cut,
        undo,
        redo,
        selectAll,
        spotlight,
        missionControl,
        showDesktop,
        playPause,
        nextTrack,
        previousTrack,
        shortcut,  // stays last: it counts the cases
    };
    static constexpr std::size_t caseCount = shortcut + 1;

    constexpr Action(Case value = inputToggle) : value_(value) {}
    constexpr operator Case() const { return value_; }

    static std::optional<Action> fromRaw(std::string_view raw);
    static const std::array<Action, caseCount>& allCases();

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // English title; the runner uses it as the success notice of most actions.
    std::string_view title() const;
    // Step actions: holding their key keeps stepping, and the double-fire guard skips them.
    constexpr bool repeats() const {
        return value_ == brightnessUp || value_ == brightnessDown || value_ == volumeUp ||
               value_ == volumeDown;
    }

  private:
    Case value_;
};

}  // namespace corvantis

template <>
struct std::hash<corvantis::Action> {
    std::size_t operator()(corvantis::Action a) const noexcept { return static_cast<std::size_t>(a); }
};
