#pragma once

#include <QDBusConnection>
#include <memory>

#include "StandardShortcuts.h"
#include "desktop/DesktopSession.h"
#include "desktop/KWinGlobalShortcuts.h"

namespace corvantis {

// The desktop's own keystrokes. Editing: Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z, Ctrl+Shift+Z, Ctrl+A everywhere.
// The launcher, the overview and the desktop follow the session's default bindings:
//   GNOME    launcher and overview: a bare Super tap (the Activities overview, which searches);
//            show desktop: none by default
//   KDE      launcher: a bare Meta tap; overview: Meta+W; show desktop: Meta+D
//   sway     launcher: Super+D ($mod+d); no overview, no show desktop
//   Cinnamon launcher: a bare Super tap; overview: Ctrl+Alt+Up; show desktop: Super+D
//   Xfce     launcher: Alt+F2 (the application finder); show desktop: Ctrl+Alt+D; no overview
// On KDE the overview and the desktop are the keys KWin reports for them, once it has (the user may have
// rebound them, and KWin binds no overview while it draws without OpenGL).
// Other compositors and window managers have no agreed bindings: their system actions are missing.
// A bare tap is written as Left Command with the Command flag, which the poster sends as that key alone.
class LinuxStandardShortcuts : public StandardShortcuts {
  public:
    LinuxStandardShortcuts();
    explicit LinuxStandardShortcuts(DesktopSession session);
    // As above, also asking KWin over this bus for its keys in a KDE session.
    LinuxStandardShortcuts(DesktopSession session, const QDBusConnection& bus);
    ~LinuxStandardShortcuts() override;

    std::optional<KeyChord> chordFor(Action action) const override;
    std::string missingReason(Action action) const override;

  private:
    std::optional<KeyChord> systemChord(Action action) const;

    DesktopSession session_;
    std::unique_ptr<KWinGlobalShortcuts> kwin_;
};

}  // namespace corvantis
