#pragma once

#include <QString>
#include <QStringList>

namespace corvantis {

// What kind of desktop this login session is, as the session itself announces it: the
// XDG_CURRENT_DESKTOP names, which display servers it offers (WAYLAND_DISPLAY, DISPLAY) and whether the
// desktop portal serves screenshots for it. Read from the environment and the installed portal
// descriptions only, so asking is cheap and never waits on another process.
class DesktopSession {
  public:
    enum class Kind {
        gnome,
        kde,
        // A Wayland compositor that speaks the wlroots protocols (sway, Hyprland, river, labwc…).
        wlroots,
        // Any other Wayland compositor.
        otherWayland,
        // An X11 window manager or desktop (GNOME and KDE on X11 count as gnome and kde).
        x11,
        // No graphical session at all.
        none,
    };

    struct Facts {
        // XDG_CURRENT_DESKTOP, split at ':'.
        QStringList desktops;
        bool wayland = false;
        bool x11 = false;
        // The portal service is installed and one of its backends for this desktop captures screens.
        bool screenshotPortal = false;
    };

    explicit DesktopSession(Facts facts);
    // The session this process runs in. `dataDirs` overrides XDG_DATA_DIRS (tests).
    static DesktopSession current(const QStringList& dataDirs = {});

    Kind kind() const { return kind_; }
    const Facts& facts() const { return facts_; }
    bool wayland() const { return facts_.wayland; }
    // The desktop's first name as announced (for notices), or "this session".
    QString name() const;
    // Whether the session starts the entries of the XDG autostart folder at login: the full desktops
    // do; bare compositors and window managers (sway, i3…) start only what their own configuration
    // names. Unknown for no graphical session, which counts as yes.
    bool startsXdgAutostart() const;

    // Whether one of these desktops' screenshot portal descriptions (files "*.portal" under
    // xdg-desktop-portal/portals in a data folder) serves this session, and the portal service itself
    // is there to be started.
    static bool screenshotPortalInstalled(const QStringList& desktops, const QStringList& dataDirs);

  private:
    static Kind classify(const Facts& facts);

    Facts facts_;
    Kind kind_;
};

}  // namespace corvantis
