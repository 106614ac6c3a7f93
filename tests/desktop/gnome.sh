# The GNOME session of the desktop test, sourced by session.sh: GNOME Shell as the Wayland compositor,
# its screenshot portal, its input sources with IBus and ibus-hangul.
#
# Headless Mutter opens no input devices (its seat runs without libinput), and its native mode needs
# logind, which the guest has not: so GNOME Shell runs nested in an Xorg that reads the guest's
# keyboard and mouse through libinput, as a Wayland compositor whose window fills that screen. Its
# clients, its portal and its keybindings are GNOME's own; only the way keys reach it differs.

# The nested compositor's size (Mutter's default); the Xorg screen is the same, so that the pointer is
# always over it and a point on the screen is the same point in GNOME.
gnome_mode=800x600
gnome_sources="[('xkb', 'us'), ('ibus', 'hangul')]"

# GNOME Shell asks the system bus (UPower, accounts) as it starts and stops without one: it has the
# guest's (service.sh); with no /run/systemd/seats it asks no logind.
prepare_gnome() {
    :
}
stop_gnome() {
    :
}

gnome_shell_up() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion >/dev/null 2>&1 &&
        compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" >/dev/null
}
start_gnome() {
    # A flat pointer speed: a move of N reaches N pixels further, so the dialogs can be clicked.
    start_xorg "$gnome_mode" 'Section "InputClass"
    Identifier "flat pointer"
    MatchIsPointer "on"
    Option "AccelProfile" "flat"
EndSection' || return 1
    gsettings set org.gnome.desktop.input-sources sources "$gnome_sources"
    # The pointer is brought to a point from the top left corner, which is GNOME's hot corner: it would
    # open the overview on the way, and the click then lands on a window's thumbnail.
    gsettings set org.gnome.desktop.interface enable-hot-corners false
    gsettings set org.gnome.desktop.input-sources mru-sources "[]"
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME gnome-shell --nested --wayland >>"$dir/display.log" 2>&1 &
    until_true 300 gnome_shell_up || return 1
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" | head -1)")
    export WAYLAND_DISPLAY
    # What a GNOME session gives its programs: XWayland's display, announced by Mutter.
    local xwayland
    xwayland=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$dir/display.log" | head -1)
    if [[ -n $xwayland ]]; then export DISPLAY=$xwayland; else unset DISPLAY; fi
    # gnome-session's part: programs the bus starts (the portal) find the session's display.
    dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
    # In a GNOME session the portal and its GNOME backend serve every application's settings and
    # dialogs, and run long before a first screenshot; started cold under emulation they take up to 90 s,
    # longer than a capture waits for them. They are started now, in the background.
    for service in org.freedesktop.impl.portal.desktop.gnome org.freedesktop.portal.Desktop; do
        gdbus call --session --timeout 300 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.StartServiceByName "$service" 0 >/dev/null 2>&1 &
    done
}

# --- Checks GNOME answers its own way --------------------------------------------------------------

gnome_shell_property() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties."$1" org.gnome.Shell OverviewActive ${2:+"$2"} 2>/dev/null
}
overview_shown() {
    gnome_shell_property Get | grep -q true
}
# A lone Super opens GNOME's overview (and its search, the launcher): the Shell takes the key, so the
# effect is the overview, which is closed again afterwards.
check_overview() {
    local action=$1 key=$2
    mark_client
    send tap "$key"
    if until_true "$patience" overview_shown; then
        cell "$action" works
    else
        fails "$action" "GNOME's overview did not open"
    fi
    gnome_shell_property Set '<false>' >/dev/null
    sleep 2
}

# GNOME gives the keyboard to the newest window and begins in its overview, which it may open again
# while it starts. The corvantis window, slow to come under emulation, would take the keyboard from a
# client opened before it had mapped: the client opens again once that window is there, as the program
# tells the accessibility bus (its frame active: mapped and given the keyboard), or, where GNOME keeps
# it in the background, after a minute. Each look leaves the overview first, as the user would.
focus_gnome_client() {
    local began=$SECONDS
    until_true 180 u python3 "$here/accessible.py" present
    if until_true 60 out_of_overview u python3 "$here/accessible.py" active; then
        echo "DESKTOP NOTE gnome: the corvantis window is active $((SECONDS - began)) s after the client opened"
    else
        echo "DESKTOP NOTE gnome: the corvantis window was not made active within $((SECONDS - began)) s"
    fi
    restart_wayland_client
    began=$SECONDS
    until_true 60 out_of_overview client_has_keyboard
    echo "DESKTOP NOTE gnome: the client has the keyboard after $((SECONDS - began)) s: $(grep -E 'wl_keyboard\] (enter|leave)' "$dir/client.log" | tr '\n' ' ')"
    sleep 3
    gnome_state
}
out_of_overview() {
    gnome_shell_property Set '<false>' >/dev/null
    "$@"
}
# What GNOME shows and where its keys go, for a run that explains itself.
gnome_state() {
    echo "DESKTOP LOG gnome overview: $(gnome_shell_property Get) X focus: $(DISPLAY=:1 xdotool getwindowfocus getwindowname 2>&1 | tr '\n' ' ')" \
        "client: $(grep -E 'wl_keyboard\] (enter|leave)' "$dir/client.log" | tr '\n' ' ')" \
        "Xorg devices: $(grep -o 'Adding input device [^(]*' "$dir/Xorg.log" | tr '\n' ',')"
    echo "DESKTOP PNG $(DISPLAY=:1 maim 2>/dev/null | base64 -w0)"
}

# pointer_to X Y: the pointer to a point of the screen, from its top left corner.
pointer_to() {
    send move -4000 -4000
    send move "$1" "$2"
}
click_at() {
    pointer_to "$1" "$2"
    send button down
    send button up
    sleep 1
}
# The portal asks the user: for the whole screen whether to allow it (Deny has the focus), for an area
# in a dialog of its own and then whether to share the picture. Answered as a user would, once the
# dialog has taken the keyboard from the client; the places are those of GNOME 43 on this screen.
answer_screenshot_portal() {
    local before
    before=$(keyboard_leaves)
    until_true 120 reads -gt "$before" keyboard_leaves || return 0
    sleep 3
    if [[ $1 == screenshotFull ]]; then
        send tap TAB
        send tap ENTER
        return
    fi
    click_at 205 300 # "Select area to grab"
    click_at 559 138 # "Take Screenshot"
    sleep 5
    pointer_to 100 100
    send button down
    send move 200 150
    send button up
    sleep 5
    click_at 603 138 # "Share"
}

# The source in use, as GNOME reports it: first in its list of recent ones, which is empty before the
# first switch, while the first source is in use. A failed read is no source.
gnome_current_source() {
    local recent
    recent=$(gsettings get org.gnome.desktop.input-sources mru-sources) || return 1
    case $recent in
        "[]" | "@a(ss) []") echo xkb:us ;;
        *) sed -n "s/^\[('\([^']*\)', '\([^']*\)').*/\1:\2/p" <<<"$recent" ;;
    esac
}
