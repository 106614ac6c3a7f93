/*
 * Looks up key chords in a table filled by the constructor, and reasons for absent ones in a
 * second map. The two are independent: removing a chord does not add a reason.
 */
#include "FakeStandardShortcuts.h"

namespace corvantis {
namespace {

// Separate bits, combined with OR: command | shift gives 0x120000.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t command = 0x100000;

}  // namespace

// Undo and redo share key code 6 and differ only in the shift bit.
FakeStandardShortcuts::FakeStandardShortcuts()
    : chords{
          {Action::copy, {8, command}},         {Action::paste, {9, command}},
          {Action::cut, {7, command}},          {Action::undo, {6, command}},
          {Action::redo, {6, command | shift}}, {Action::selectAll, {0, command}},
          {Action::spotlight, {49, command}},   {Action::missionControl, {126, control}},
          {Action::showDesktop, {103, 0}},
      } {}

std::optional<KeyChord> FakeStandardShortcuts::chordFor(Action action) const {
    const auto found = chords.find(action);
    if (found == chords.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string FakeStandardShortcuts::missingReason(Action action) const {
    const auto found = missing.find(action);
    return found != missing.end() ? found->second : std::string();
}

}  // namespace corvantis
