# The sway session of the desktop test, sourced by session.sh.

# sway refuses to run as root: it runs as a user of the input group, with seatd handing it the
# devices, as on a real seat.
become_desktop_user() {
    # An ordinary user: the keyboards and uinput are the input service's, never the session's.
    id "$desktop_user" >/dev/null 2>&1 || useradd -M -d "$HOME" -G video "$desktop_user"
    chown -R "$desktop_user:" "$dir"
    as_user=(setpriv --reuid="$desktop_user" --regid="$desktop_user" --init-groups --)
}
start_sway() {
    # Not bound to a virtual terminal: the guest's console is a serial line.
    SEATD_VTBOUND=0 seatd -g "$desktop_user" >"$dir/display.log" 2>&1 &
    until_true "$patience" test -S /run/seatd.sock || return 1
    # sway's own default configuration opens the launcher on Super+D ($mod+d); a stand-in launcher
    # leaves a mark, as the stand-in ddcutil does.
    cat >"$dir/sway.conf" <<CONF
xwayland disable
output HEADLESS-1 resolution 1024x768
default_border none
bindsym Mod4+d exec touch $dir/launcher-ran
CONF
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
    WLR_BACKENDS=headless,libinput WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 LIBSEAT_BACKEND=seatd \
        u sway -c "$dir/sway.conf" >>"$dir/display.log" 2>&1 &
    # Up once it listens; its clients find it by the socket's name, swaymsg by the IPC socket's.
    until_true 120 compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" >/dev/null || return 1
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" | head -1)")
    until_true "$patience" compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null || return 1
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -1)
    export WAYLAND_DISPLAY SWAYSOCK
}
# sway focuses each new window, the program's own included: give the focus back to the client, as a
# user clicks on the window they type into.
sway_focus_client() {
    until_true "$patience" u swaymsg -q '[app_id="wev"] focus' || echo "DESKTOP ERROR sway: cannot focus wev"
}
# The launcher key: sway runs its launcher binding, and the client sees only the Super it holds.
check_sway_spotlight() {
    rm -f "$dir/launcher-ran"
    mark_client
    send tap "$1"
    if until_true "$patience" test -f "$dir/launcher-ran" && sleep 2 &&
        [[ "$(received_text)" == "+Super_L -Super_L" ]]; then
        cell spotlight works
    else
        fails spotlight "sway did not run its launcher binding (Super+D), or a key came with it" keys
    fi
}
