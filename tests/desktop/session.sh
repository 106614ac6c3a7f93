# One desktop session of the desktop test, sourced by guest.sh: start it, check every action of the
# profile in profiles.json, stop it. Needs $here, $dist and $scratch.

source "$here/kde.sh"

# Seconds to wait for an effect; generous, the guest is emulated on a loaded machine. A notice or the
# engine's answer to a probe comes sooner, and the engine itself within a couple of minutes.
patience=45
short_patience=10
engine_patience=120
# The session's own programs run as this user where the display server refuses root (sway).
desktop_user=desktop
as_user=()
u() {
    "${as_user[@]}" "$@"
}
source "$here/gnome.sh"
source "$here/inputtoggle.sh"
source "$here/focus.sh"

# --- Logging ---------------------------------------------------------------------------------------

cell() {
    echo "DESKTOP CELL $session $1 $2"
}
# fails ACTION WHY: a failed check explains itself with what the client got and, unless the check is
# about keys only (reading the window over AT-SPI is slow in the emulated guest), what the user was told.
fails() {
    cell "$1" fails
    echo "DESKTOP WHY $session $1: $2"
    echo "DESKTOP WHY client received: $(received_since "$mark" | tr '\n' ' ')"
    [[ ${3:-} == keys ]] || echo "DESKTOP WHY notices: $(notices | grep -F ': ' | tail -5 | tr '\n' '|')"
}

# until_true SECONDS COMMAND...: polls COMMAND twice a second.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.5
    done
}
# read_value COMMAND...: runs COMMAND once and keeps what it printed in $value. A read that failed or
# printed nothing is no value at all (so never a change): it returns 1 and leaves the tool's own
# complaint in $read_error, for the cell that failed to quote.
read_value() {
    local - status complaint
    set -o pipefail
    value=$("$@" 2>"$dir/read.err")
    status=$?
    complaint=$(head -c 300 "$dir/read.err" | tr '\n' ' ')
    if ((status != 0)); then
        read_error="'$*' failed (status $status): ${complaint:-no message}"
        value=
        return 1
    fi
    if [[ -z $value ]]; then
        read_error="'$*' printed nothing${complaint:+: $complaint}"
        return 1
    fi
    read_error=
}
# reads OPERATOR VALUE COMMAND...: COMMAND's output compared with VALUE by test's OPERATOR; false on a
# failed or empty read. Under until_true COMMAND runs afresh on every poll, where a "$(COMMAND)"
# argument would be read only once.
reads() {
    local operator=$1 expected=$2
    shift 2
    read_value "$@" && test "$value" "$operator" "$expected" 2>/dev/null
}
# other_of CURRENT FIRST SECOND: of a pair of sources (or states), the one that is not CURRENT, by
# name; fails when CURRENT is neither, as nothing then says where a toggle must land.
other_of() {
    case $1 in
        "$2") echo "$3" ;;
        "$3") echo "$2" ;;
        *) return 1 ;;
    esac
}

# --- The physical keyboard -------------------------------------------------------------------------

start_keyboard() {
    mkfifo "$dir/keys"
    python3 "$here/keyboard.py" "$dir/keys" >"$dir/keyboard.log" 2>&1 &
    until_true "$patience" grep -q ready "$dir/keyboard.log"
}
# send COMMAND: hands one command to the keyboard and waits until it has been carried out.
send() {
    local before
    before=$(grep -c '^keyboard.py: done' "$dir/keyboard.log")
    echo "$*" >"$dir/keys"
    until_true "$patience" reads -gt "$before" grep -c '^keyboard.py: done' "$dir/keyboard.log"
}

# --- What the client received ----------------------------------------------------------------------

# Key events as "+name" (press) and "-name" (release), one a line; single letters in lower case so
# that Shift+Z and z read alike.
client_events() {
    case $session in
        x11) awk '/^KeyPress/ {t = "+"} /^KeyRelease/ {t = "-"}
                  t != "" && match($0, /keysym 0x[0-9a-f]+, [^)]+\)/) {
                      name = substr($0, RSTART, RLENGTH - 1); sub(/.*, /, "", name)
                      print t (length(name) == 1 ? tolower(name) : name); t = "" }' "$dir/client.log" ;;
        *) awk '/wl_keyboard\] key:/ {t = ($0 ~ /pressed/) ? "+" : "-"}
                t != "" && /sym: / {name = $2; print t (length(name) == 1 ? tolower(name) : name); t = ""}' \
               "$dir/client.log" ;;
    esac
}
mark_client() {
    focus_client
    mark=$(client_events | wc -l)
}
received_since() {
    client_events | tail -n "+$(($1 + 1))"
}
received_count() {
    received_since "$mark" | wc -l
}
received_text() {
    received_since "$mark" | tr '\n' ' ' | sed 's/ $//'
}
# The times the Wayland client lost the keyboard (to a dialog, say).
keyboard_leaves() {
    grep -c 'wl_keyboard\] leave' "$dir/client.log"
}
# The Wayland client's last keyboard event is an enter: it has the keyboard.
client_has_keyboard() {
    grep -E 'wl_keyboard\] (enter|leave)' "$dir/client.log" | tail -1 | grep -q enter
}
# What an application makes of those events: each key press with the modifiers held at that moment
# ("Control+Shift+z"), "tap:NAME" for a modifier pressed and released with no key in between (a lone
# Super opens the launcher), "held:NAME" for a key never released.
received_chords() {
    received_since "$mark" | awk '
        function modifier(name) { return name ~ /^(Control|Shift|Alt|Super|Meta|Hyper|ISO_Level3)/ }
        {
            sign = substr($0, 1, 1); name = substr($0, 2)
            if (modifier(name)) {
                if (sign == "+") { held[name] = 1; used[name] = 0 }
                else { if ((name in held) && !used[name]) out = out " tap:" name; delete held[name] }
            } else if (sign == "+") {
                prefix = ""
                for (i = 1; i <= 6; i++)
                    for (m in held) if (index(m, order[i]) == 1) { prefix = prefix order[i] "+"; used[m] = 1; break }
                out = out " " prefix name; down[name] = 1
            } else delete down[name]
        }
        BEGIN { split("Control Shift Alt Super Meta Hyper", order, " ") }
        END { for (k in held) out = out " held:" k; for (k in down) out = out " held:" k; sub(/^ /, "", out); print out }'
}
# Waits until the client has had WANTED events since the mark and a moment more for stray ones.
settle_client() {
    local wanted=$1
    until_true "$patience" reads -ge "$wanted" received_count || true
    sleep 2
}

# --- What the user was told ------------------------------------------------------------------------

notices() {
    u python3 "$here/accessible.py" texts 2>&1
}
notice_shown() {
    notices | grep -qF "$1"
}
# told ACTION: prints the notice the rule named ACTION gave, once the window shows it.
told() {
    local deadline=$((SECONDS + patience)) notice
    while :; do
        notice=$(notices | grep "^$1: " | head -1)
        [[ -z "$notice" && SECONDS -lt deadline ]] || break
        sleep 1
    done
    echo "$notice"
}

# --- Sound ----------------------------------------------------------------------------------------

start_sound() {
    if [[ $session == gnome || $session == kde ]]; then
        start_pipewire && return
        echo "DESKTOP ERROR $session: PipeWire gave no null sink, PulseAudio instead: $(grep -iE 'error|fail' "$dir/pipewire.log" | tail -3 | tr '\n' ' ')"
        stop_pipewire
    fi
    u pulseaudio --daemonize=yes --exit-idle-time=-1 -n --use-pid-file=no \
        --load=module-native-protocol-unix --load="module-null-sink sink_name=desktop_test" \
        --log-target=file:"$dir/pulse.log" 2>>"$dir/pulse.log"
    until_true "$patience" u pactl info >/dev/null 2>&1 || return 1
    u pactl set-default-sink desktop_test && u pactl set-sink-volume desktop_test 50% && u pactl set-sink-mute desktop_test 0
}

# PipeWire as GNOME and Plasma run it: the server, its session manager and its PulseAudio server, which
# is what corvantis and pactl talk to.
start_pipewire() {
    # WirePlumber's Bluetooth monitor follows the logind seat and, with no logind (as in the guest),
    # takes the whole session manager down; there is no Bluetooth here to monitor.
    mkdir -p "$HOME/.config/wireplumber/bluetooth.lua.d"
    echo 'bluez_monitor.enabled = false' >"$HOME/.config/wireplumber/bluetooth.lua.d/80-no-bluetooth.lua"
    u pipewire >"$dir/pipewire.log" 2>&1 &
    pipewire_pids=($!)
    until_true "$patience" test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
    u wireplumber >>"$dir/pipewire.log" 2>&1 &
    pipewire_pids+=($!)
    u pipewire-pulse >>"$dir/pipewire.log" 2>&1 &
    pipewire_pids+=($!)
    # Its socket first: a client finding none would start PulseAudio itself.
    until_true "$patience" test -S "$XDG_RUNTIME_DIR/pulse/native" || return 1
    # pipewire-pulse answers before PipeWire has its node factories: until then a sink is "Not supported".
    until_true 120 u pactl load-module module-null-sink sink_name=desktop_test >/dev/null 2>&1 || return 1
    # ... and the default sink is WirePlumber's to keep, once it has started.
    until_true 120 u pactl set-default-sink desktop_test 2>/dev/null || return 1
    u pactl set-sink-volume desktop_test 50% && u pactl set-sink-mute desktop_test 0
}
stop_pipewire() {
    kill "${pipewire_pids[@]}" 2>/dev/null
    wait "${pipewire_pids[@]}" 2>/dev/null
    rm -f "$XDG_RUNTIME_DIR"/pipewire-0* "$XDG_RUNTIME_DIR"/pulse/native
}
sink_volume() {
    u pactl get-sink-volume desktop_test | awk -F/ '/Volume:/ {gsub(/[ %]/, "", $2); print $2; exit}'
}
sink_mute() {
    u pactl get-sink-mute desktop_test | awk '{print $2}'
}

# --- Sessions -------------------------------------------------------------------------------------

source "$here/sway.sh"

# Xorg alone for the sessions that run inside it (KWin's windowed backend).
start_x11_server() {
    start_xorg 1024x768
}
# start_xorg MODE [CONF]: Xorg with the dummy video driver at MODE ("1024x768"), reading the guest's
# input devices through libinput; CONF is more configuration.
start_xorg() {
    cat >"$dir/xorg.conf" <<CONF
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "$1"
    EndSubSection
EndSection
${2:-}
CONF
    export DISPLAY=:1
    /usr/lib/xorg/Xorg :1 -config "$dir/xorg.conf" -logfile "$dir/Xorg.log" -nolisten tcp -noreset \
        -novtswitch -sharevts vt7 >"$dir/display.log" 2>&1 &
    until_true 120 xdpyinfo >/dev/null 2>&1
}
start_x11() {
    export XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=openbox
    start_xorg 1024x768 || return 1
    openbox >>"$dir/display.log" 2>&1 &
    until_true "$patience" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' || return 1
    start_x11_ibus
}
start_client() {
    case $session in
        x11) stdbuf -oL xev -event keyboard -geometry 600x400+0+0 >"$dir/client.log" 2>&1 & ;;
        *) u stdbuf -oL wev >"$dir/client.log" 2>&1 & ;;
    esac
    client=$!
    [[ $session != gnome ]] || focus_gnome_client
    focus_client
}
# The Wayland key client again, on a fresh log. The one before is ended first, itself and not only the
# shell that started it: a wev left running writes on into the new log at its old offset, and the hole
# of NUL bytes before its lines makes grep read the whole log as binary.
restart_wayland_client() {
    pkill -P "$client" 2>/dev/null
    kill "$client" 2>/dev/null
    wait "$client" 2>/dev/null
    u stdbuf -oL wev >"$dir/client.log" 2>&1 &
    client=$!
}
# Keys go to the focused window, and the program's own window may have taken the focus since.
focus_client() {
    case $session in
        sway) sway_focus_client ;;
    esac
}
clipboard_types() {
    case $session in
        x11) xclip -selection clipboard -t TARGETS -o 2>/dev/null ;;
        # On KWin wl-paste waits for ever while the clipboard is empty.
        *) u timeout 10 wl-paste --list-types 2>/dev/null ;;
    esac
}
clipboard_has_png() {
    clipboard_types | grep -qx image/png
}
# The size of the picture on the clipboard ("1024x768"), read from its PNG header.
clipboard_png_size() {
    case $session in
        x11) xclip -selection clipboard -t image/png -o ;;
        *) u timeout 10 wl-paste --type image/png ;;
    esac | python3 -c '
import struct, sys
head = sys.stdin.buffer.read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
    sys.exit("not a PNG picture: %r" % head[:8])
print("%dx%d" % struct.unpack(">II", head[16:24]))'
}
clear_clipboard() {
    case $session in
        x11) echo cleared | xclip -selection clipboard -i -loops 0 >/dev/null 2>&1 & ;;
        *) u timeout 5 wl-copy --clear 2>/dev/null ;;
    esac
    sleep 1
}
# The session's screen as its screenshots see it.
screen_size() {
    case $session in
        gnome) echo "$gnome_mode" ;;
        *) echo 1024x768 ;;
    esac
}

# --- The engine -----------------------------------------------------------------------------------

# What the program's window says of its engine ("Engine active", "Paused", "Setup required").
engine_state() {
    notices | grep -xE 'Engine active|Paused|Setup required' | head -1
}
# The probe: a rule's key (copy's) reaches the client as the rule's chord, which only the engine makes
# of it; without the engine the key arrives as itself.
engine_remaps() {
    mark_client
    send tap F13
    until_true "$short_patience" reads -ge 4 received_count || true
    sleep 1
    [[ "$(received_chords)" == Control+c ]]
}
# engine_running: the window says the engine is active and a rule's key goes through it. Leaves what
# it saw in $engine_why.
engine_running() {
    local state
    state=$(engine_state)
    if [[ $state != "Engine active" ]]; then
        engine_why="the window says '${state:-nothing of its engine}': $(notices | grep -vxE 'Engine active|Paused|Setup required' | head -3 | tr '\n' '|')"
        return 1
    fi
    if ! engine_remaps; then
        engine_why="copy's key reached the client as '$(received_chords)', not as Control+c"
        return 1
    fi
}
# Before any key cell counts: every cell of a session whose engine never ran fails, with the reason.
wait_engine_running() {
    local began=$SECONDS
    if until_true "$engine_patience" engine_running; then
        echo "DESKTOP NOTE $session: the engine remaps $((SECONDS - began)) s after the client opened"
        return 0
    fi
    echo "DESKTOP ERROR $session: the engine is not running: $engine_why"
    return 1
}
# The keys the desktop makes of evdev's F13 (xkeyboard-config names it XF86Tools).
passed_f13() {
    [[ $1 == F13 || $1 == XF86Tools ]]
}

# --- The physical keyboard's node -----------------------------------------------------------------

# The event node of the test keyboard, once the kernel has made it.
test_keyboard_node() {
    awk '/^N: Name="Desktop Test Keyboard"$/ {found = 1}
         found && /^H: Handlers=/ {
             sub(/^H: Handlers=/, "")
             for (i = 1; i <= NF; i++) if ($i ~ /^event[0-9]+$/) { print "/dev/input/" $i; exit }
         }' /proc/bus/input/devices
}
# Start only once the keyboard is ready: udev has handled every event so far, and the session's user
# may read the test keyboard's node and make a virtual keyboard (a slow udev leaves the node root's,
# and the program then stays on its Setup page).
# The input service can read the test keyboard and write uinput, and the session's user can do neither.
keyboard_ready() {
    udevadm settle --timeout=30 >/dev/null 2>&1 || return 1
    local node
    node=$(test_keyboard_node)
    [[ -n $node ]] && as_service test -r "$node" && as_service test -w /dev/uinput &&
        { [[ ${#as_user[@]} -eq 0 ]] || { ! u test -r "$node" && ! u test -w /dev/uinput; }; }
}
wait_keyboard_ready() {
    until_true 60 keyboard_ready && return 0
    local node
    node=$(test_keyboard_node)
    echo "DESKTOP ERROR $session: the keyboard is not the input service's alone: ${node:-no node}" \
        "$(ls -l ${node:+"$node"} /dev/uinput 2>&1 | tr '\n' ' ')"
}

# --- Checks ---------------------------------------------------------------------------------------

# check_chord ACTION KEY EVENTS EXPECTED: tapping KEY makes the client receive exactly the chords
# EXPECTED (see received_chords), after at least EVENTS key events.
check_chord() {
    local action=$1 key=$2 events=$3 expected=$4
    mark_client
    send tap "$key"
    settle_client "$events"
    if [[ "$(received_chords)" == "$expected" ]]; then
        cell "$action" works
    else
        fails "$action" "expected '$expected', got '$(received_chords)'" keys
    fi
}
# Where the program's shortcut map (LinuxStandardShortcuts) has no key for a system action on this
# desktop, the honest answer is the notice that says so, and nothing reaches the client.
lacks_system_key() {
    case $session:$1 in
        x11:spotlight | x11:missionControl | sway:missionControl | sway:showDesktop) return 0 ;;
        *) return 1 ;;
    esac
}
check_system_chord() {
    local action=$1 key=$2 events=$3 expected=$4
    # A session that acts on the key itself checks that effect (check_SESSION_ACTION).
    if declare -F "check_${session}_$action" >/dev/null; then
        "check_${session}_$action" "$key"
        return
    fi
    case $session in
        kde) kde_check_system_chord "$@"; return ;;
        gnome) check_overview "$action" "$key"; return ;;
    esac
    if ! lacks_system_key "$action"; then
        check_chord "$action" "$key" "$events" "$expected"
        return
    fi
    check_notice "$action" "$key"
}
# The words by which the program tells the user that ACTION cannot work in this session. Any other
# notice (a failure, a refusal, a tool that timed out) is no honest answer.
honest_notice() {
    case $1 in
        spotlight) echo "has no application launcher shortcut to send." ;;
        missionControl) echo "has no window overview shortcut to send." ;;
        showDesktop) echo "has no show-desktop shortcut to send." ;;
        inputToggle) echo "Input source missing. " ;;
        screenshotFull | screenshotArea) echo "KWin offers no screenshots while it draws without OpenGL" ;;
        launchAtLogin) echo "does not start autostart entries by itself" ;;
        *) echo "(no honest notice for $1)" ;;
    esac
}
# check_notice ACTION KEY [CHORDS]: the action cannot work in this session; the user is told so in the
# words of honest_notice, and nothing but CHORDS (see received_chords; none by default) reaches the
# client.
check_notice() {
    local action=$1 key=$2 chords=${3:-}
    mark_client
    send tap "$key"
    local told
    told=$(told "$action")
    if [[ -n "$told" && "$told" == *"$(honest_notice "$action")"* && "$(received_chords)" == "$chords" ]]; then
        cell "$action" notice
        echo "DESKTOP NOTICE $session $action: $told"
    else
        fails "$action" "expected the notice that says '$(honest_notice "$action")' and '$chords' sent; told '$told', got '$(received_chords)'"
    fi
}
# Openbox takes Super+D itself and shows the desktop, so there the effect is the root window's
# _NET_SHOWING_DESKTOP; elsewhere the chord reaches the client.
check_show_desktop() {
    if [[ $session == kde ]]; then
        kde_check_show_desktop
        return
    fi
    if [[ $session == gnome ]]; then
        # GNOME binds no key to show the desktop.
        check_notice showDesktop F6
        return
    fi
    if [[ $session != x11 ]]; then
        check_system_chord showDesktop F6 4 Super+d
        return
    fi
    mark_client
    send tap F6
    # The client sees Super but not the D the window manager took: one press and release is the
    # chord, a second pair is a lone Super tap.
    if until_true "$patience" sh -c 'xprop -root _NET_SHOWING_DESKTOP | grep -q "= 1"' &&
        sleep 2 && [[ "$(received_text)" == "+Super_L -Super_L" ]]; then
        cell showDesktop works
    else
        fails showDesktop "the desktop was not shown ($(xprop -root _NET_SHOWING_DESKTOP)), or a lone Super came with it"
    fi
    send tap F6
    sleep 2
    xdotool search --name 'Event Tester' windowactivate 2>/dev/null || true
    sleep 2
}
# check_typing STATE: typed letters arrive unchanged while the window says the engine is STATE
# ("Engine active" at first, "Paused" after the emergency pause): the keys went through the engine,
# which stands between the keyboard and the desktop.
check_typing() {
    local state=$1 now
    mark_client
    send type H E L L O
    settle_client 10
    now=$(engine_state)
    if [[ "$(received_chords)" == "h e l l o" && $now == "$state" ]]; then
        cell passThrough works
    else
        fails passThrough "expected the typed letters unchanged with the engine '$state'; the window says '$now'" keys
        [[ $session != gnome ]] || gnome_state
        [[ $session != kde ]] || kde_state
    fi
}
# stayed WHAT BEFORE: why a value did not change as the key must change it: the last read's failure,
# or the value it kept.
stayed() {
    if [[ -n $read_error ]]; then
        echo "$1 could not be read after the key: $read_error"
    else
        echo "$1 stayed '$2' (last read '$value')"
    fi
}
check_volume() {
    local action=$1 key=$2 compare=$3 before
    if ! read_value sink_volume; then
        fails "$action" "the volume could not be read before the key: $read_error"
        return
    fi
    before=$value
    mark_client
    send tap "$key"
    if until_true "$patience" reads "$compare" "$before" sink_volume; then
        cell "$action" works
    else
        fails "$action" "$(stayed 'the sink volume' "$before%")"
    fi
}
# The key must turn the sink's mute to the opposite of what it was: a read that failed or printed
# nothing is no change.
check_mute() {
    local before expected
    if ! read_value sink_mute || ! expected=$(other_of "$value" no yes); then
        fails mute "the mute could not be read before the key: ${read_error:-'$value' is neither yes nor no}"
        return
    fi
    before=$value
    mark_client
    send tap F10
    if until_true "$patience" reads = "$expected" sink_mute; then
        cell mute works
    else
        fails mute "$(stayed 'the sink mute' "$before")"
    fi
}
# ddcutil_called PATTERN: the stand-in ddcutil logged such a call since its log was last emptied.
ddcutil_called() {
    grep -q "$1" "$scratch/ddcutil.log"
}
check_brightness() {
    local action=$1 key=$2 sign=$3
    # The program ignores a step while its display scan or the previous step runs, and both end by
    # reading the brightness back: a user's next press comes after that.
    until_true "$patience" ddcutil_called '^getvcp' || true
    sleep 2
    : >"$scratch/ddcutil.log"
    mark_client
    send tap "$key"
    if until_true "$patience" ddcutil_called "^setvcp 10 $sign 5$"; then
        cell "$action" works
        until_true "$patience" ddcutil_called '^getvcp' || true
    else
        # A tool run that outlived its limit is told to the user, and is still no brightness change.
        fails "$action" "ddcutil was not asked for 'setvcp 10 $sign 5' (asked: $(tr '\n' ' ' <"$scratch/ddcutil.log")) $(notices | grep -E 'DDC|No brightness change' | head -1)"
    fi
}
# size_near SIZE WANTED: two "WxH" sizes within a pixel of each other (a selector may count the
# edge it started on).
size_near() {
    local w=${1%x*} h=${1#*x} want_w=${2%x*} want_h=${2#*x}
    [[ $w =~ ^[0-9]+$ && $h =~ ^[0-9]+$ ]] && ((w - want_w <= 1 && want_w - w <= 1 && h - want_h <= 1 && want_h - h <= 1))
}
# The area every area capture drags out: from (100, 100), 200 by 150 pixels.
area_size=200x150
check_screenshot() {
    local action=$1 key=$2 wanted
    if [[ $session == kde ]] && ! kde_takes_screenshots; then
        kde_check_screenshot_refused "$action" "$key"
        return
    fi
    wanted=$(screen_size)
    [[ $action != screenshotArea ]] || wanted=$area_size
    clear_clipboard
    mark_client
    send tap "$key"
    if [[ $session == gnome ]]; then
        answer_screenshot_portal "$action"
    elif [[ $session == kde ]]; then
        kde_answer_screenshot "$action"
    elif [[ $action == screenshotArea ]]; then
        # The selection waits for a drag of the pointer, once the selector is up.
        local selector=slurp
        [[ $session != x11 ]] || selector=maim
        until_true "$patience" pgrep -x "$selector" >/dev/null || true
        sleep 2
        send move -2000 -2000
        send move 100 100
        send button down
        send move 200 150
        send button up
    fi
    if ! until_true "$patience" clipboard_has_png; then
        fails "$action" "no image/png on the clipboard; it offers: $(clipboard_types | tr '\n' ' ')"
        [[ $session != kde ]] || { kde_portal_said; kde_picture; }
        [[ $session != gnome ]] || gnome_state
    elif ! read_value clipboard_png_size; then
        fails "$action" "the clipboard's picture could not be read: $read_error"
    elif size_near "$value" "$wanted"; then
        cell "$action" works
        echo "DESKTOP NOTICE $session $action: a $value picture"
    else
        fails "$action" "the picture is $value, not the $wanted that was captured"
    fi
}
# The input toggle: where the session runs an input method, what a text field types after it
# (inputtoggle.sh); elsewhere the notice that says why not. Right Alt reaches the desktop as it goes
# down there; the engine sends a key of no symbol before its release, so that the desktop sees no lone
# Alt tap.
check_input_toggle() {
    if session_types_korean; then
        check_typed_input_toggle
        return
    fi
    check_notice inputToggle RIGHTALT Alt+NoSymbol
}
check_login_item() {
    local file=$HOME/.config/autostart/corvantis.desktop program
    # The window builds a page on its first visit, so the user's way there comes first.
    u python3 "$here/accessible.py" toggle "환경설정" || true
    sleep 5
    u python3 "$here/accessible.py" toggle "Launch at login · 로그인 시 자동 실행" || true
    if ! until_true "$patience" test -f "$file"; then
        fails launchAtLogin "no $file"
        return
    fi
    # The program may be quoted, as the desktop entry format allows.
    program=$(sed -n 's/^Exec="\{0,1\}\([^" ]*\).*/\1/p' "$file" | head -1)
    if [[ -x "$program" && "$(realpath "$program")" == "$(realpath "$dist/bin/corvantis")" ]] &&
        desktop-file-validate --no-hints "$file" >/dev/null 2>&1; then
        login_item_cell
    else
        fails launchAtLogin "autostart entry runs '$program': $(desktop-file-validate --no-hints "$file" 2>&1 | head -2)"
    fi
}
# The sessions whose desktop starts XDG autostart entries at login (GNOME's and Plasma's session
# managers); Openbox started on its own and sway do not.
session_runs_autostart() {
    [[ $session == gnome || $session == kde ]]
}
# Where the session starts no autostart entries, the entry serves a later login elsewhere, and the
# user must be told beside the switch that this session will not run it.
login_item_cell() {
    local told
    # The notice comes with the switch, a moment after the entry.
    until_true "$short_patience" notice_shown "$(honest_notice launchAtLogin)" || true
    told=$(notices | grep -F "$(honest_notice launchAtLogin)" | head -1)
    if session_runs_autostart; then
        if [[ -z $told ]]; then
            cell launchAtLogin works
        else
            fails launchAtLogin "$session starts autostart entries, yet the user was told: $told"
        fi
    elif [[ -n $told ]]; then
        cell launchAtLogin notice
        echo "DESKTOP NOTICE $session launchAtLogin: $told"
    else
        fails launchAtLogin "the entry is written, but the user was not told that $session will not run it"
    fi
}
# After Ctrl+Shift+Super+Esc the window says the engine is paused, and a rule's key (copy's, which
# the engine turned into Control+c a moment ago) reaches the client as itself, and as nothing else.
check_pause() {
    mark_client
    send tap LEFTCTRL LEFTSHIFT LEFTMETA ESC
    sleep 2
    mark_client
    send tap F13
    settle_client 2
    local got state
    got=$(received_chords)
    state=$(engine_state)
    if passed_f13 "$got" && [[ $state == Paused ]]; then
        cell emergencyPause works
    else
        fails emergencyPause "expected F13 on its own with the window saying 'Paused'; got '$got', the window says '$state'"
    fi
}

# --- One session ----------------------------------------------------------------------------------

# Every cell of the matrix, in its order.
actions=(passThrough copy paste cut undo redo selectAll spotlight missionControl showDesktop playPause
    nextTrack previousTrack shortcut volumeUp volumeDown mute brightnessUp brightnessDown screenshotFull
    screenshotArea inputToggle launchAtLogin emergencyPause focusRule focusKeyboard focusSetup)

run_checks() {
    check_typing "Engine active"
    check_chord copy F13 4 Control+c
    check_chord paste F14 4 Control+v
    check_chord cut F15 4 Control+x
    check_chord undo F16 4 Control+z
    check_chord redo F17 6 Control+Shift+z
    check_chord selectAll F18 4 Control+a
    check_system_chord spotlight F4 2 tap:Super_L
    check_system_chord missionControl F3 2 tap:Super_L
    check_chord playPause F8 2 XF86AudioPlay
    check_chord nextTrack F9 2 XF86AudioNext
    check_chord previousTrack F7 2 XF86AudioPrev
    check_chord shortcut F5 6 Control+Shift+k
    check_volume volumeUp F12 -gt
    check_volume volumeDown F11 -lt
    check_mute
    check_brightness brightnessUp F2 +
    check_brightness brightnessDown F1 -
    check_screenshot screenshotFull F19
    check_screenshot screenshotArea F20
    check_input_toggle
    check_login_item
    check_show_desktop
    check_focus_rules
    check_pause
    check_typing Paused
}

run_session() {
    session=$1
    dir=$scratch/$session
    mark=0
    # A user's home as the login made it (xdg-user-dirs): KDE's portal saves every screenshot into
    # Pictures before it hands it on, and fails the capture without that folder.
    mkdir -p "$dir/home/.local/share/Corvantis" "$dir/home/Pictures" "$dir/runtime"
    chmod 700 "$dir/runtime"
    cp "$here/profiles.json" "$dir/home/.local/share/Corvantis/profiles.json"
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime
    export PATH=$here/stand-in:/usr/sbin:/usr/bin:/sbin:/bin
    # The stand-in ddcutil runs as whoever runs corvantis.
    echo 50 >"$scratch/ddcutil.brightness" && : >"$scratch/ddcutil.log"
    chmod 666 "$scratch/ddcutil.brightness" "$scratch/ddcutil.log"
    as_user=()
    [[ $session != sway ]] || become_desktop_user
    [[ $session != gnome ]] || prepare_gnome
    [[ $session != kde ]] || prepare_kde
    # The guest starts programs on Qt's offscreen platform; a session's programs find its display.
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    eval "$(u dbus-launch --sh-syntax)"
    start_sound || echo "DESKTOP ERROR $session: no sound server ($(cat "$dir"/pulse.log "$dir"/pipewire.log 2>/dev/null | tail -3 | tr '\n' ' '))"

    local started=$SECONDS
    if ! "start_$session"; then
        echo "DESKTOP ERROR $session did not start: $(for log in "$dir/display.log" "$dir/Xorg.log"; do
            [[ ! -f $log ]] || tail -n 8 "$log"
        done | tr '\n' ' ')"
        stop_session
        return
    fi
    echo "DESKTOP STARTED $session $((SECONDS - started))"
    start_keyboard
    # What a screen reader does: the toolkits then put their widgets on the accessibility bus.
    until_true 60 u gdbus call --timeout 60 --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >"$dir/a11y.log" 2>&1 ||
        echo "DESKTOP ERROR $session: the accessibility bus did not start: $(tail -2 "$dir/a11y.log" | tr '\n' ' ')"
    # The program's first brightness tool run must answer within 4 s; under emulation that holds only
    # once the tool's libraries are in the page cache, as they are on a machine in use.
    local ddc=$dist/libexec/corvantis/corvantis-ddc
    u "$ddc" display list >/dev/null 2>&1 || true
    u "$ddc" display GSM:TESTMON:42 get luminance >/dev/null 2>&1 || true
    u "$ddc" display GSM:TESTMON:42 max luminance >/dev/null 2>&1 || true
    wait_keyboard_ready
    in_front "$(u id -un)"
    u "$dist/bin/corvantis" >"$dir/corvantis.log" 2>&1 &
    program=$!
    if ! until_true 120 grep -q 'Corvantis Virtual Keyboard' /proc/bus/input/devices; then
        echo "DESKTOP ERROR $session: corvantis made no virtual keyboard: $(tail -5 "$dir/corvantis.log" | tr '\n' ' ')"
    fi
    echo "DESKTOP READY $session $((SECONDS - started))"
    [[ $session != kde ]] || kde_report_start
    sleep 3
    start_client
    sleep 5
    until_true 60 u python3 "$here/accessible.py" present || echo "DESKTOP ERROR $session: corvantis is not on the accessibility bus"

    if wait_engine_running; then
        run_checks
    else
        local action
        for action in "${actions[@]}"; do
            fails "$action" "the engine never ran: $engine_why"
        done
    fi
    echo "DESKTOP DONE $session $((SECONDS - started))"

    echo "DESKTOP LOG $session corvantis: $(tail -5 "$dir/corvantis.log" | tr '\n' '|')"
    stop_session
}
stop_session() {
    kill "${program:-}" "${client:-}" 2>/dev/null
    sleep 1
    kill $(jobs -p) 2>/dev/null
    u pulseaudio --kill 2>/dev/null
    [[ $session != gnome ]] || stop_gnome
    [[ $session != kde ]] || stop_kde
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    wait 2>/dev/null
    program= client=
}
