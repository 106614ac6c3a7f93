#include "desktop/LinuxStandardShortcuts.h"

#include "KeyVocabulary.h"
#include "Modifiers.h"

namespace corvantis {
namespace {

constexpr KeyChord kBareSuper{KeyCode::command, Modifiers::command};
constexpr KeyChord kSuperD{KeyCode::d, Modifiers::command};
constexpr std::int64_t kUpArrow = 126;
constexpr std::int64_t kF2 = 120;

bool isDesktop(const DesktopSession& session, const char* name) {
    return session.facts().desktops.contains(QString::fromLatin1(name), Qt::CaseInsensitive);
}

struct SystemChords {
    std::optional<KeyChord> launcher;
    std::optional<KeyChord> overview;
    std::optional<KeyChord> desktop;
};

SystemChords chordsOf(const DesktopSession& session) {
    switch (session.kind()) {
        case DesktopSession::Kind::gnome:
            return {kBareSuper, kBareSuper, std::nullopt};
        case DesktopSession::Kind::kde:
            return {kBareSuper, KeyChord{KeyCode::w, Modifiers::command}, kSuperD};
        default:
            break;
    }
    if (isDesktop(session, "sway")) {
        return {kSuperD, std::nullopt, std::nullopt};
    }
    if (isDesktop(session, "X-Cinnamon")) {
        return {kBareSuper, KeyChord{kUpArrow, Modifiers::control | Modifiers::option}, kSuperD};
    }
    // Openbox's own default key bindings show the desktop on Super+D and have no launcher or overview.
    if (isDesktop(session, "openbox")) {
        return {std::nullopt, std::nullopt, kSuperD};
    }
    if (isDesktop(session, "XFCE")) {
        return {KeyChord{kF2, Modifiers::option}, std::nullopt,
                KeyChord{KeyCode::d, Modifiers::control | Modifiers::option}};
    }
    return {};
}

// KWin's names for its overview and its show-desktop actions.
QString kwinAction(Action action) {
    return action == Action::missionControl ? QStringLiteral("Overview") : QStringLiteral("Show Desktop");
}

}  // namespace

LinuxStandardShortcuts::LinuxStandardShortcuts()
    : LinuxStandardShortcuts(DesktopSession::current(), QDBusConnection::sessionBus()) {}

LinuxStandardShortcuts::LinuxStandardShortcuts(DesktopSession session) : session_(std::move(session)) {}

LinuxStandardShortcuts::LinuxStandardShortcuts(DesktopSession session, const QDBusConnection& bus)
    : session_(std::move(session)) {
    if (session_.kind() != DesktopSession::Kind::kde || !bus.isConnected()) {
        return;
    }
    kwin_ = std::make_unique<KWinGlobalShortcuts>(bus);
    for (const Action action : {Action::missionControl, Action::showDesktop}) {
        kwin_->ask(kwinAction(action));
    }
}

LinuxStandardShortcuts::~LinuxStandardShortcuts() = default;

std::optional<KeyChord> LinuxStandardShortcuts::systemChord(Action action) const {
    const SystemChords chords = chordsOf(session_);
    if (action == Action::spotlight) {
        return chords.launcher;
    }
    std::optional<KeyChord> chord = action == Action::missionControl ? chords.overview : chords.desktop;
    if (kwin_) {
        if (const auto bound = kwin_->chordFor(kwinAction(action))) {
            chord = *bound;
        }
    }
    return chord;
}

std::string LinuxStandardShortcuts::missingReason(Action action) const {
    const bool system =
        action == Action::spotlight || action == Action::missionControl || action == Action::showDesktop;
    if (!system || systemChord(action)) {
        return {};
    }
    const char* what = action == Action::spotlight        ? "application launcher"
                       : action == Action::missionControl ? "window overview"
                                                          : "show-desktop";
    return "This desktop (" + session_.name().toStdString() + ") has no " + what + " shortcut to send.";
}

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
            return systemChord(action);
        case Action::missionControl:
        case Action::showDesktop:
            // Used now: KWin is asked again, for a key the user changes later.
            if (kwin_) {
                kwin_->ask(kwinAction(action));
            }
            return systemChord(action);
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
