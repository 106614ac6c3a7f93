# The KDE Plasma session of the desktop test, sourced by session.sh (and by scripts/kde-host-check.sh,
# which runs it on the host without a keyboard): KWin Wayland, the desktop portal with KDE's backend,
# fcitx5 with Hangul as the second input method, and PipeWire with its PulseAudio server and a null sink.
# Needs $dir (writable, the session's files) and $HOME, $XDG_RUNTIME_DIR and a session bus.
#
# KWin 5.27's virtual backend reads no input device at all (only its DRM backend opens libinput, and
# that needs a graphics card and a logind seat the guest does not have). In the guest KWin therefore
# runs on its X11 windowed backend inside an Xorg that reads the guest's devices through libinput: the
# uinput keyboard reaches KWin through Xorg as it would through libinput, and every client is a
# Wayland client of KWin. Where no keys are needed (the host), KWin runs on its virtual backend.

kde_socket=wayland-kde
# Seconds KWin may take to listen; it compiles its shaders on llvmpipe under emulation.
kde_patience=${kde_patience:-180}

# KWin carries a file capability (to raise its limits) that a container's bounding set may lack, and
# then cannot be executed at all; a copy without it runs the same.
kde_kwin_program() {
    local kwin
    kwin=$(command -v kwin_wayland) || return 1
    if ! "$kwin" --version >/dev/null 2>&1; then
        cp "$kwin" "$dir/kwin_wayland"
        kwin=$dir/kwin_wayland
    fi
    echo "$kwin"
}

# fcitx5 with the US layout first and Hangul second, as a Korean user sets it up.
kde_write_fcitx5_profile() {
    mkdir -p "$HOME/.config/fcitx5"
    cat >"$HOME/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=hangul

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=hangul
Layout=

[GroupOrder]
0=Default
PROFILE
}

# start_kde [virtual]: KWin in a window of an Xorg that reads the devices (default), or on its virtual
# backend.
start_kde() {
    local kwin backend=(--virtual)
    kwin=$(kde_kwin_program) || return 1
    if [[ ${1:-} != virtual ]]; then
        start_x11_server || return 1
        backend=(--x11-display "$DISPLAY")
    fi
    kde_write_fcitx5_profile
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    # KWin paints with QPainter: OpenGL on llvmpipe under emulation takes seconds a frame.
    KWIN_COMPOSE=Q u "$kwin" "${backend[@]}" --socket "$kde_socket" --no-lockscreen --width 1024 --height 768 \
        >>"$dir/display.log" 2>&1 &
    local began=$SECONDS
    until_true "$kde_patience" test -S "$XDG_RUNTIME_DIR/$kde_socket" || return 1
    echo "DESKTOP NOTE $session: KWin listens $((SECONDS - began)) s after it was started"
    # KWin's window has the seat's keyboard (there is no window manager on the seat to give it).
    if [[ ${1:-} != virtual ]]; then
        xdotool mousemove 512 384 2>/dev/null
        # Its window comes a moment after its socket.
        timeout 60 xdotool search --sync --name 'KDE Wayland Compositor' windowfocus 2>/dev/null || true
    fi
    # KWin's own X11 display (the seat) is no business of the session's clients.
    unset DISPLAY
    export WAYLAND_DISPLAY=$kde_socket QT_QPA_PLATFORM=wayland
    # The portal and fcitx5 are started by the bus, with the session's environment.
    u dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        KDE_FULL_SESSION KDE_SESSION_VERSION QT_QPA_PLATFORM XDG_RUNTIME_DIR HOME
    u fcitx5 -d --replace >"$dir/fcitx5.log" 2>&1
    until_true "$kde_patience" kde_fcitx5_ready || echo "DESKTOP ERROR $session: fcitx5 did not come up"
    until_true "$kde_patience" u gdbus call --session --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Properties.Get \
        org.freedesktop.portal.Screenshot version >/dev/null 2>&1 ||
        echo "DESKTOP ERROR $session: the screenshot portal did not come up"
}

kde_fcitx5_ready() {
    u gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
        --method org.fcitx.Fcitx.Controller1.CurrentInputMethod >/dev/null 2>&1
}
# The input method fcitx5 reports as current ("keyboard-us", "hangul").
kde_input_method() {
    u gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
        --method org.fcitx.Fcitx.Controller1.CurrentInputMethod 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p"
}

kwin_property() {
    u gdbus call --session --dest org.kde.KWin --object-path "$1" --method org.freedesktop.DBus.Properties.Get \
        "$2" "$3" 2>/dev/null
}
kde_overview_bound() {
    u gdbus call --session --dest org.kde.kglobalaccel --object-path /kglobalaccel \
        --method org.kde.KGlobalAccel.shortcut "['kwin', 'Overview', '', '']" 2>/dev/null | grep -q '[0-9]'
}
kde_overview_shown() {
    kwin_property /Effects org.kde.kwin.Effects activeEffects | grep -q "'overview'"
}
kde_overview_gone() {
    ! kde_overview_shown
}
kde_desktop_shown() {
    kwin_property /KWin org.kde.KWin showingDesktop | grep -q true
}

# KWin takes its own shortcuts (Meta+W the overview, Meta+D peeking at the desktop) before any client:
# their effect is KWin's state. The launcher, a bare Meta, is Plasma's shell's, which this session does
# not run: there the chord reaching the client is what can be checked.
kde_check_system_chord() {
    local action=$1 key=$2
    if [[ $action != missionControl ]]; then
        check_chord "$@"
        return
    fi
    # KWin binds no overview key while it draws without OpenGL (its overview is an OpenGL effect), as
    # in this session: the user must be told so, and nothing sent.
    if ! kde_overview_bound; then
        check_notice "$action" "$key"
        return
    fi
    mark_client
    send tap "$key"
    if until_true "$patience" kde_overview_shown; then
        cell "$action" works
    else
        fails "$action" "KWin's overview did not open (active effects: $(kwin_property /Effects org.kde.kwin.Effects activeEffects))"
    fi
    send tap ESC
    until_true 20 kde_overview_gone || true
}
# KWin 5 takes screenshots in an effect that needs OpenGL compositing, which this session (QPainter)
# has not: KWin then has no screenshot object, and the portal answers every request as "cancelled".
kde_takes_screenshots() {
    u gdbus introspect --session --dest org.kde.KWin --object-path /org/kde/KWin/ScreenShot2 >/dev/null 2>&1
}
# The capture's notices carry no rule name: the one that counts names KWin's refusal.
kde_capture_refusal="KWin offers no screenshots"
kde_refusal_shown() {
    notices | grep -qF "$kde_capture_refusal"
}
negate() {
    ! "$@"
}
kde_check_screenshot_refused() {
    local action=$1 key=$2 notice=
    # Both captures give the same notice: the one before is replaced first (copy's title notice).
    if kde_refusal_shown; then
        send tap F13
        until_true "$patience" negate kde_refusal_shown || true
    fi
    mark_client
    send tap "$key"
    local deadline=$((SECONDS + patience))
    until [[ -n $notice ]] || ((SECONDS > deadline)); do
        sleep 1
        notice=$(notices | grep -F "$kde_capture_refusal" | head -1)
    done
    if [[ -n $notice && -z "$(received_text)" ]]; then
        cell "$action" notice
        echo "DESKTOP NOTICE $session $action: $notice"
    else
        fails "$action" "KWin has no screenshot object, and the user was not told so"
        echo "DESKTOP WHY the capture tool here says: $(u timeout 60 "$dist/libexec/corvantis/corvantis-capture" -c -x 2>&1 | tr '\n' ' ')"
    fi
}
kde_check_show_desktop() {
    mark_client
    send tap F6
    if until_true "$patience" kde_desktop_shown; then
        cell showDesktop works
    else
        fails showDesktop "KWin did not show the desktop ($(kwin_property /KWin org.kde.KWin showingDesktop))"
    fi
    u gdbus call --session --dest org.kde.KWin --object-path /KWin --method org.kde.KWin.showDesktop false \
        >/dev/null 2>&1
    sleep 2
}

# What a failed run needs to explain itself: where the seat's keyboard goes and what KWin and
# corvantis said.
# What the seat shows and where its keys go, for a run that explains itself.
kde_state() {
    echo "DESKTOP LOG kde: seat focus $(DISPLAY=:1 xdotool getwindowfocus getwindowname 2>&1 | tr '\n' ' ')" \
        "client: $(grep -E 'wl_keyboard\] (enter|leave)' "$dir/client.log" | tr '\n' ' ')" \
        "Xorg devices: $(grep -o 'Adding input device [^(]*' "$dir/Xorg.log" | tr '\n' ',')"
    echo "DESKTOP PNG $(DISPLAY=:1 maim 2>/dev/null | base64 -w0)"
}
kde_report_start() {
    echo "DESKTOP NOTE $session: seat focus $(DISPLAY=:1 xdotool getwindowfocus getwindowname 2>&1 | head -1)"
    echo "DESKTOP NOTE $session: KWin said: $(grep -v '^kwin_xkbcommon' "$dir/display.log" | tail -4 | tr '\n' '|')"
    echo "DESKTOP NOTE $session: corvantis said: $(tail -4 "$dir/corvantis.log" | tr '\n' '|')"
}
