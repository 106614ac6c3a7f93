/*
 * Translates actions to their stored names and display titles, and stored names back to actions.
 * One table serves both directions and is indexed by the enum value, so its rows must keep the
 * declaration order, which is checked at compile time.
 */
#include "Action.h"

#include "ActionTable.h"

namespace corvantis {
namespace {

struct ActionText {
    Action::Case action;
    std::string_view raw;
    std::string_view title;
};

// Saved files contain the raw strings: after changing one, fromRaw() no longer recognises files
// written before. Titles are not used for lookup.
constexpr std::array<ActionText, Action::caseCount> kTexts{{
    {Action::brightnessUp, "brightnessUp", "Monitor brightness up (DDC)"},
    {Action::brightnessDown, "brightnessDown", "Monitor brightness down (DDC)"},
    {Action::volumeUp, "volumeUp", "Volume up · fine step"},
    {Action::volumeDown, "volumeDown", "Volume down · fine step"},
    {Action::mute, "mute", "Toggle mute"},
    {Action::screenshotFull, "screenshotFull", "Full screen → clipboard"},
    {Action::screenshotArea, "screenshotArea", "Selected area → clipboard"},
    {Action::inputToggle, "inputToggle", "한국어 ↔ English"},
    {Action::copy, "copy", "Copy"},
    {Action::paste, "paste", "Paste"},
    {Action::cut, "cut", "Cut"},
    {Action::undo, "undo", "Undo"},
    {Action::redo, "redo", "Redo"},
    {Action::selectAll, "selectAll", "Select all"},
    {Action::spotlight, "spotlight", "Spotlight"},
    {Action::missionControl, "missionControl", "Mission Control (system shortcut)"},
    {Action::showDesktop, "showDesktop", "Show desktop (F11 shortcut)"},
    {Action::playPause, "playPause", "Play / pause"},
    {Action::nextTrack, "nextTrack", "Next track"},
    {Action::previousTrack, "previousTrack", "Previous track"},
    {Action::shortcut, "shortcut", "Custom keyboard shortcut"},
}};
static_assert(everyActionHasItsRow(kTexts));

}  // namespace

std::optional<Action> Action::fromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        // The match is exact and case-sensitive: "mute" is found at row 4 and becomes the case
        // with value 4, while "Mute" yields nothing.
        if (kTexts[i].raw == raw)
            return Action(static_cast<Case>(i));
    }
    return std::nullopt;
}

const std::array<Action, Action::caseCount>& Action::allCases() {
    // Filled on the first call and shared afterwards. The cast is valid because the cases run
    // without gaps from 0 to caseCount - 1.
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
