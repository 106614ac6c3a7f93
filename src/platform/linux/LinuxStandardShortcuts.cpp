#include "LinuxStandardShortcuts.h"

#include "Modifiers.h"

namespace corvantis {
namespace {

constexpr std::int64_t kA = 0;
constexpr std::int64_t kD = 2;
constexpr std::int64_t kZ = 6;
constexpr std::int64_t kX = 7;
constexpr std::int64_t kC = 8;
constexpr std::int64_t kV = 9;
constexpr std::int64_t kLeftCommand = 55;

constexpr KeyChord kBareSuper{kLeftCommand, Modifiers::command};

}  // namespace

std::optional<KeyChord> LinuxStandardShortcuts::chordFor(Action action) const {
    switch (action) {
        case Action::copy:
            return KeyChord{kC, Modifiers::control};
        case Action::paste:
            return KeyChord{kV, Modifiers::control};
        case Action::cut:
            return KeyChord{kX, Modifiers::control};
        case Action::undo:
            return KeyChord{kZ, Modifiers::control};
        case Action::redo:
            return KeyChord{kZ, Modifiers::control | Modifiers::shift};
        case Action::selectAll:
            return KeyChord{kA, Modifiers::control};
        case Action::spotlight:
        case Action::missionControl:
            return kBareSuper;
        case Action::showDesktop:
            return KeyChord{kD, Modifiers::command};
        default:
            return std::nullopt;
    }
}

}  // namespace corvantis
