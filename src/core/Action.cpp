#include "Action.h"

namespace corvantis {
namespace {

struct ActionText {
    std::string_view raw;
    std::string_view title;
};

constexpr std::array<ActionText, Action::caseCount> kTexts{{
    {"brightnessUp", "Monitor brightness up (DDC)"},
    {"brightnessDown", "Monitor brightness down (DDC)"},
    {"volumeUp", "Volume up · fine step"},
    {"volumeDown", "Volume down · fine step"},
    {"mute", "Toggle mute"},
    {"screenshotFull", "Full screen → clipboard"},
    {"screenshotArea", "Selected area → clipboard"},
    {"inputToggle", "한국어 ↔ English"},
    {"copy", "Copy"},
    {"paste", "Paste"},
    {"cut", "Cut"},
    {"undo", "Undo"},
    {"redo", "Redo"},
    {"selectAll", "Select all"},
    {"spotlight", "Spotlight"},
    {"missionControl", "Mission Control (system shortcut)"},
    {"showDesktop", "Show desktop (F11 shortcut)"},
    {"playPause", "Play / pause"},
    {"nextTrack", "Next track"},
    {"previousTrack", "Previous track"},
    {"shortcut", "Custom keyboard shortcut"},
}};

}  // namespace

std::optional<Action> Action::fromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (kTexts[i].raw == raw)
            return Action(static_cast<Case>(i));
    }
    return std::nullopt;
}

const std::array<Action, Action::caseCount>& Action::allCases() {
    static const auto cases = [] {
        std::array<Action, caseCount> all;
        for (std::size_t i = 0; i < caseCount; ++i)
            all[i] = Action(static_cast<Case>(i));
        return all;
    }();
    return cases;
}

std::string_view Action::rawValue() const {
    return kTexts[value_].raw;
}

std::string_view Action::title() const {
    return kTexts[value_].title;
}

}  // namespace corvantis
