# The KDE Plasma session of the desktop test, sourced by session.sh: KWin Wayland on the guest's
# graphics card (virtio-gpu) with OpenGL, the desktop portal with KDE's backend, fcitx5 with Hangul as
# the second input method, and PipeWire with its PulseAudio server and a null sink. Needs $dir
# (writable, the session's files), $HOME, $XDG_RUNTIME_DIR, a session bus and $kernel_modules (the
# guest kernel's own module tree).
#
# KWin runs on its DRM backend, as on a KDE user's seat: it draws with OpenGL (Mesa's llvmpipe on the
# card's memory; the overview and the screenshots are OpenGL effects) and reads the guest's input
# devices itself through libinput. Both need logind, which hands the session's compositor the card and
# the input devices; the guest has none, so logind.py stands in on the guest's system bus.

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

prepare_kde() {
    modprobe -d "$kernel_modules" -S "$(uname -r)" virtio_gpu >"$dir/modprobe.log" 2>&1 ||
        echo "DESKTOP ERROR $session: no graphics driver: $(tr '\n' ' ' <"$dir/modprobe.log")"
    udevadm settle --timeout=30
    # The system bus and logind's stand-in are the guest's (service.sh).
}
stop_kde() {
    :
}

start_kde() {
    local kwin
    kwin=$(kde_kwin_program) || return 1
    if [[ ! -c /dev/dri/card0 ]]; then
        echo "DESKTOP ERROR $session: the guest has no graphics card (/dev/dri/card0)"
        return 1
    fi
    kde_write_fcitx5_profile
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    # OpenGL 2 whatever KWin would guess of a software renderer: a KDE user's KWin composites with
    # OpenGL. The permission override serves kwin_screen.py's pictures of a failed check alone.
    KWIN_COMPOSE=O2 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 u "$kwin" --drm --socket "$kde_socket" --no-lockscreen \
        >>"$dir/display.log" 2>&1 &
    local began=$SECONDS
    until_true "$kde_patience" test -S "$XDG_RUNTIME_DIR/$kde_socket" || return 1
    echo "DESKTOP NOTE $session: KWin listens $((SECONDS - began)) s after it was started"
    export WAYLAND_DISPLAY=$kde_socket QT_QPA_PLATFORM=wayland
    # Plasma's shell, which opens the launcher when KWin asks it to.
    u python3 "$here/plasmashell.py" "$dir/plasmashell.log" &
    u dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        KDE_FULL_SESSION KDE_SESSION_VERSION QT_QPA_PLATFORM XDG_RUNTIME_DIR HOME
    # The desktop portal and its KDE backend start with the session, as Plasma starts them, saying what
    # they do in the session's files; the backend's dialogs are on the accessibility bus from the start.
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_LOGGING_RULES='xdp-kde-*=true' \
        u "$(dbus_service_program org.freedesktop.impl.portal.desktop.kde)" \
        >"$dir/portal-kde.log" 2>&1 &
    u "$(dbus_service_program org.freedesktop.portal.Desktop)" --replace --verbose >"$dir/portal.log" 2>&1 &
    u fcitx5 -d --replace >"$dir/fcitx5.log" 2>&1
    until_true "$kde_patience" kde_fcitx5_ready || echo "DESKTOP ERROR $session: fcitx5 did not come up"
    until_true "$kde_patience" u gdbus call --session --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Properties.Get \
        org.freedesktop.portal.Screenshot version >/dev/null 2>&1 ||
        echo "DESKTOP ERROR $session: the screenshot portal did not come up"
    until_true 30 grep -qx ready "$dir/plasmashell.log" || echo "DESKTOP ERROR $session: the stand-in shell did not start"
    echo "DESKTOP NOTE $session: KWin draws with $(kde_compositing)"
}
# How KWin composites, as it reports it ("OpenGL: llvmpipe (...)").
kde_compositing() {
    u qdbus org.kde.KWin /KWin supportInformation 2>/dev/null |
        awk -F': ' '/^Compositing Type:/ {type = $2} /^OpenGL renderer string:/ {renderer = $2}
                    END {print (type == "" ? "nothing known" : type) (renderer == "" ? "" : ": " renderer)}'
}

# The program the session bus starts for a service name.
dbus_service_program() {
    sed -n 's/^Exec=\([^ ]*\).*/\1/p' "/usr/share/dbus-1/services/$1.service" | head -1
}
kde_fcitx5_ready() {
    u gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
        --method org.fcitx.Fcitx.Controller1.CurrentInputMethod >/dev/null 2>&1
}
# The input method fcitx5 reports as current ("keyboard-us", "hangul").
kde_input_method() {
    u gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
        --method org.fcitx.Fcitx.Controller1.CurrentInputMethod | sed -n "s/^('\(.*\)',)$/\1/p"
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
# their effect is KWin's state. The launcher, a bare Meta, is KWin asking Plasma's shell to open it.
kde_check_system_chord() {
    local action=$1 key=$2
    if [[ $action != missionControl ]]; then
        check_chord "$@"
        return
    fi
    # KWin binds no overview key while it draws without OpenGL (its overview is an OpenGL effect): the
    # user must then be told so, and nothing sent.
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
# The times the stand-in shell was asked to open the launcher.
kde_launcher_calls() {
    grep -c '^activateLauncherMenu$' "$dir/plasmashell.log"
}
# A lone Meta: KWin asks Plasma's shell to open its launcher, and the client sees only that Meta.
check_kde_spotlight() {
    local before
    before=$(kde_launcher_calls)
    mark_client
    send tap "$1"
    if until_true "$patience" reads -gt "$before" kde_launcher_calls && settle_client 2 &&
        [[ "$(received_chords)" == tap:Super_L ]]; then
        cell spotlight works
    else
        fails spotlight "KWin did not ask Plasma's shell for its launcher ($(kde_launcher_calls) calls, $before before), or the client got '$(received_chords)'" keys
    fi
}
# KWin 5 takes screenshots in an effect that needs OpenGL compositing: without it KWin has no
# screenshot object, and the portal answers every request as "cancelled".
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

# kde_portal_press NAME: presses the portal dialog's enabled button NAME, as a screen reader user does.
kde_portal_press() {
    u python3 "$here/accessible.py" --app xdg-desktop-portal-kde toggle "$1" 2>/dev/null
}
# The portal takes the whole screen without asking; for an area it shows its own dialog, whose
# Capture Mode offers the full screen, the current screen or the active window (no area to drag, in
# Plasma 5.27): the user takes its first choice, and saves the picture once the dialog shows it.
kde_answer_screenshot() {
    [[ $1 == screenshotArea ]] || return 0
    if ! until_true 60 kde_portal_press Take; then
        echo "DESKTOP LOG kde: no screenshot dialog to answer: $(u python3 "$here/accessible.py" --app xdg-desktop-portal-kde controls 2>&1 | tr '\n' '|')"
        return 0
    fi
    # Save is enabled once the picture is taken.
    until_true "$patience" kde_portal_press Save ||
        echo "DESKTOP LOG kde: the dialog never offered its picture: $(u python3 "$here/accessible.py" --app xdg-desktop-portal-kde controls 2>&1 | tr '\n' '|')"
}
# What the portal and its backend said of the last capture.
kde_portal_said() {
    echo "DESKTOP WHY kde portal: $(grep -iE 'screenshot|error|fail|warn' "$dir/portal.log" | tail -4 | tr '\n' '|')"
    echo "DESKTOP WHY kde portal backend: $(grep -v 'kirigami' "$dir/portal-kde.log" | tail -6 | tr '\n' '|')"
}
# What KWin shows, as a "DESKTOP PNG" line of its picture.
kde_picture() {
    local began=$SECONDS
    u python3 "$here/kwin_screen.py" "$dir/screen.png" 2>"$dir/screen.err" &&
        echo "DESKTOP LOG kde: KWin took $((SECONDS - began)) s for a picture of its screen" &&
        echo "DESKTOP PNG $(base64 -w0 "$dir/screen.png")" ||
        echo "DESKTOP LOG kde: no picture of the screen: $(tail -2 "$dir/screen.err" | tr '\n' ' ')"
}
# What the session shows and where its keys go, for a run that explains itself.
kde_state() {
    echo "DESKTOP LOG kde: KWin draws with $(kde_compositing);" \
        "client: $(grep -E 'wl_keyboard\] (enter|leave)' "$dir/client.log" | tr '\n' ' ');" \
        "devices KWin took: $(sed -n 's/^TakeDevice gave //p' "$dir/logind.log" | tr '\n' ' ')"
    kde_picture
}
kde_report_start() {
    echo "DESKTOP NOTE $session: KWin said: $(grep -v '^kwin_xkbcommon' "$dir/display.log" | tail -4 | tr '\n' '|')"
    echo "DESKTOP NOTE $session: corvantis said: $(tail -4 "$dir/corvantis.log" | tr '\n' '|')"
}
