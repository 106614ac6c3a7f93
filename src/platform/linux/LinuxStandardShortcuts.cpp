#include "LinuxStandardShortcuts.h"

#include "KeyVocabulary.h"
#include "Modifiers.h"

namespace corvantis {
namespace {

constexpr KeyChord kBareSuper{KeyCode::command, Modifiers::command};

}  // namespace

// Every action is listed and there is no default, so a new action is a -Wswitch warning here until it
// says whether it has a standard shortcut.
std::optional<KeyChord> LinuxStandardShortcuts::chordFor(Action action) const {
    switch (action) {
        case Action::copy:
            return KeyChord{KeyCode::c, Modifiers::control};
        case Action::paste:
            return KeyChord{KeyCode::v, Modifiers::control};
        case Action::cut:
            return KeyChord{KeyCode::x, Modifiers::control};
        case Action::undo:
            return KeyChord{KeyCode::z, Modifiers::control};
        case Action::redo:
            return KeyChord{KeyCode::z, Modifiers::control | Modifiers::shift};
        case Action::selectAll:
            return KeyChord{KeyCode::a, Modifiers::control};
        case Action::spotlight:
        case Action::missionControl:
            return kBareSuper;
        case Action::showDesktop:
            return KeyChord{KeyCode::d, Modifiers::command};
        case Action::brightnessUp:
        case Action::brightnessDown:
        case Action::volumeUp:
        case Action::volumeDown:
        case Action::mute:
        case Action::screenshotFull:
        case Action::screenshotArea:
        case Action::inputToggle:
        case Action::playPause:
        case Action::nextTrack:
        case Action::previousTrack:
        case Action::shortcut:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace corvantis
