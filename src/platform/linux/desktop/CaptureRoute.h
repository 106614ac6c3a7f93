#pragma once

#include <QString>
#include <QStringList>

#include "desktop/DesktopSession.h"

namespace corvantis {

// How a screenshot reaches the clipboard in a session, decided by what the session is, not by which
// programs happen to be installed: the desktop portal on GNOME and KDE Wayland (its picture is handed
// to wl-copy), grim, slurp and wl-copy on wlroots compositors, maim and xclip on X11 (and through
// XWayland on a Wayland compositor without the portal). The capture tool takes this route, and the
// screen-recording permission is this route's programs being installed.
struct CaptureRoute {
    enum class Kind { portal, wlroots, x11, none };

    Kind kind = Kind::none;
    // The programs the route needs on PATH.
    QStringList programs;
    // The Debian packages that hold them.
    QStringList packages;

    static CaptureRoute forSession(const DesktopSession& session);

    // The route's programs are all on PATH.
    bool installed() const;
    // Those of its programs that are not on PATH.
    QStringList missingPrograms() const;
};

}  // namespace corvantis
