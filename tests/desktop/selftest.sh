#!/usr/bin/env bash
# The desktop test's own checks, run here against a stand-in session: each must fail where the
# action's effect is missing (a reading tool that stops answering after the key, the engine down, a
# notice that is a failure, a picture of the wrong size, a launcher never asked for) and pass where it
# is there. Only the keyboard, the client's log and the window's texts are stood in for; the checks,
# their waits and their readings are the harness's own.
#
#   tests/desktop/selftest.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scratch=$work dist=$work/dist
source "$here/session.sh"
patience=1 short_patience=1 engine_patience=1

# --- The stand-in session -------------------------------------------------------------------------

# The world one case starts from; a case's settings (name=value) change it.
reset_world() {
    world=$work/world
    rm -rf "$world" && mkdir -p "$world" "$work/bin"
    dir=$world HOME=$world
    export WORLD=$world
    engine=up f13_as=XF86Tools mute=no volume=50 im=keyboard-us effects=yes tools_break=no
    told= picture=200x150 shell=yes state=
}
# Tools the checks read, answering from the world's files; each fails as the real one does once the
# world says tools break (after the key).
make_tools() {
    cat >"$work/bin/pactl" <<'EOF'
#!/bin/bash
[[ ! -e $WORLD/broken ]] || { echo "Connection failure: Connection refused" >&2; exit 1; }
case $1 in
    get-sink-mute) echo "Mute: $(cat "$WORLD/mute")" ;;
    get-sink-volume) echo "Volume: front-left: 0 / $(cat "$WORLD/volume")% / 0 dB" ;;
esac
EOF
    cat >"$work/bin/gdbus" <<'EOF'
#!/bin/bash
[[ ! -e $WORLD/broken ]] || { echo "Error: GDBus.Error:org.freedesktop.DBus.Error.NoReply: Message recipient disconnected" >&2; exit 1; }
[[ "$*" == *CurrentInputMethod* ]] || exit 1
echo "('$(cat "$WORLD/im")',)"
EOF
    cat >"$work/bin/xclip" <<'EOF'
#!/bin/bash
case "$*" in
    *TARGETS*) echo image/png ;;
    *"image/png -o"*) cat "$WORLD/picture.png" ;;
    *) cat >/dev/null ;;
esac
EOF
    chmod +x "$work/bin"/*
    PATH=$work/bin:/usr/bin:/bin
}
write_world() {
    echo "$mute" >"$world/mute"
    echo "$volume" >"$world/volume"
    echo "$im" >"$world/im"
    # What the window says of the engine, unless a case says otherwise.
    [[ -n $state ]] || { [[ $engine == up ]] && state="Engine active" || state="Setup required"; }
    echo "$state" >"$world/state"
    printf '%s' "$told" >"$world/told"
    : >"$world/events" >"$world/plasmashell.log"
    python3 -c 'import struct, sys, zlib
w, h = map(int, sys.argv[1].split("x"))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))' \
        "$picture" >"$world/picture.png"
}
client_events() {
    cat "$world/events"
}
notices() {
    cat "$world/state" "$world/told"
}
events() {
    printf '%s\n' "$@" >>"$world/events"
}
# The keyboard and the engine: what each key does to the client and to the world.
send() {
    local verb=$1
    shift
    [[ $verb == tap || $verb == type ]] || return 0
    local active=no
    [[ $engine == up && $(cat "$world/state") == "Engine active" ]] && active=yes
    case "$*" in
        "LEFTCTRL LEFTSHIFT LEFTMETA ESC") [[ $engine != up ]] || echo Paused >"$world/state" ;;
        F13) if [[ $active == yes ]]; then events +Control_L +c -c -Control_L; else events "+$f13_as" "-$f13_as"; fi ;;
        "H E L L O") events +h -h +e -e +l -l +l -l +o -o ;;
        F10) [[ $effects != yes ]] || other_of "$mute" no yes >"$world/mute" ;;
        F12) [[ $effects != yes ]] || echo $((volume + 5)) >"$world/volume" ;;
        RIGHTALT)
            events +Alt_R +NoSymbol -NoSymbol -Alt_R
            [[ $effects != yes ]] || other_of "$im" keyboard-us hangul >"$world/im"
            ;;
        # A lone Super on KDE, where KWin asks the shell for its launcher; elsewhere nothing to send.
        F4)
            [[ $session == kde ]] || return 0
            events +Super_L -Super_L
            [[ $shell != yes ]] || echo activateLauncherMenu >>"$world/plasmashell.log"
            ;;
    esac
    [[ $tools_break != yes ]] || touch "$world/broken"
}
focus_client() { :; }
pgrep() { :; }
sleep() { command sleep 0.01; }

# --- The cases ------------------------------------------------------------------------------------

# name | session | world | check | the cell it must print
cases=(
    "mute flipped                     |x11 |                        |check_mute                          |works"
    "mute, pactl refuses after the key|x11 |tools_break=yes         |check_mute                          |fails"
    "mute read as neither yes nor no  |x11 |mute=maybe              |check_mute                          |fails"
    "volume, pactl refuses            |x11 |tools_break=yes         |check_volume volumeUp F12 -gt       |fails"
    "volume raised                    |x11 |                        |check_volume volumeUp F12 -gt       |works"
    "toggle refused, told so          |sway|told='inputToggle: The input method refused the input-source switch.'|check_input_toggle|fails"
    "no input method, told so         |sway|told='inputToggle: Input source missing. Add Korean and English (US).'|check_input_toggle|notice"
    "a failure as the notice          |x11 |told='spotlight: Unable to create shortcut event.'|check_notice spotlight F4|fails"
    "typing with the engine down      |x11 |engine=down             |check_typing 'Engine active'        |fails"
    "typing through the engine        |x11 |                        |check_typing 'Engine active'        |works"
    "pause with the engine down       |x11 |engine=down             |check_pause                         |fails"
    "pause, another key arrives       |x11 |f13_as=a                |check_pause                         |fails"
    "pause, F13 arrives as itself     |x11 |                        |check_pause                         |works"
    "launcher never asked for         |kde |shell=no                |check_kde_spotlight F4              |fails"
    "KWin asks the shell              |kde |                        |check_kde_spotlight F4              |works"
    "area capture of the whole screen |x11 |picture=1024x768        |check_screenshot screenshotArea F20 |fails"
    "area capture of the dragged area |x11 |                        |check_screenshot screenshotArea F20 |works"
    "Openbox entry, user told         |x11 |told='The autostart entry is written, but Openbox does not start autostart entries by itself: add'|login_item_cell|notice"
    "Openbox entry, user not told     |x11 |                        |login_item_cell                     |fails"
    "GNOME entry                      |gnome|                       |login_item_cell                     |works"
)

passed=0 failed=0
# run_case LINE: one row of the table, in a subshell of its own.
run_case() {
    local name session settings check wanted got
    IFS='|' read -r name session settings check wanted <<<"$1"
    name=$(echo $name) session=$(echo $session) wanted=$(echo $wanted)
    got=$(
        reset_world
        eval "$settings"
        write_world
        make_tools
        eval "$check" 2>&1
    )
    if [[ $(sed -n 's/^DESKTOP CELL [^ ]* [^ ]* //p' <<<"$got" | tail -1) == "$wanted" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $name: expected '$wanted'"
        sed 's/^/    /' <<<"$got"
    fi
}
for line in "${cases[@]}"; do
    run_case "$line"
done

# The gate before any key cell: the engine down, or its probe not remapped, keeps every cell out.
gate() {
    (
        session=x11
        reset_world
        eval "$1"
        write_world
        make_tools
        wait_engine_running >/dev/null
    )
}
for settings in "engine=down" "engine=stuck state='Engine active' f13_as=F13"; do
    if gate "$settings"; then
        failed=$((failed + 1))
        echo "FAIL: the engine gate let a session through with $settings"
    else
        passed=$((passed + 1))
    fi
done
if gate ""; then passed=$((passed + 1)); else
    failed=$((failed + 1))
    echo "FAIL: the engine gate stopped a session whose engine remaps"
fi

echo "$passed passed, $failed failed"
((failed == 0))
