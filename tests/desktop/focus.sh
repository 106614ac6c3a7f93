# Rules for one application, sourced by session.sh: two clients of applications of their own (A and
# B, focus_client.py), a rule on F2 for A (copy) in profiles.json beside the profile's rule on F2 for
# every application (brightnessUp). With A focused F2 must copy there; with B focused it must step the
# brightness and reach nobody. The focus is moved by the test (the desktop's own way) and by the
# keyboard (Alt+Tab). The Setup page must say how this session follows the focus; on GNOME it first
# says the extension is off, and its Enable button turns it on.
#
# Each switch also gives a figure: from the moment the client says it has the focus to the moment the
# program published it to the router (its CORVANTIS_TRACE_FOCUS lines), on the same monotonic clock.

export CORVANTIS_TRACE_FOCUS=1
# A GTK client starts in well over a minute under emulation while GNOME Shell draws.
focus_client_patience=180
# What an installed package gives GNOME Shell: the extensions under a system data folder.
export XDG_DATA_DIRS="$dist/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"

# KWin in this test's nested setup goes down as a second GTK window maps (every run so far, never
# outside the emulated guest): there B is the session's key client, wev, an application of its own too.
b_is_wev() {
    [[ $session == kde && $1 == b ]]
}
focus_app() {
    if b_is_wev "$1"; then echo wev; else echo "io.corvantis.Focus${1^^}"; fi
}
focus_log() {
    if b_is_wev "$1"; then echo "$dir/client.log"; else echo "$dir/focus-$1.log"; fi
}
# The key events of client LETTER, "+name" and "-name", one a line.
focus_events() {
    if b_is_wev "$1"; then client_events; else grep -E '^[+-]' "$(focus_log "$1")"; fi
}
# focus_keys LETTER: the key events client LETTER received since its mark.
focus_keys() {
    focus_events "$1" | tail -n "+$((${focus_marks[$1]} + 1))"
}
focus_mark() {
    local letter
    for letter in a b; do
        focus_marks[$letter]=$(focus_events "$letter" | wc -l)
    done
}
# Whether client LETTER has the keyboard focus now, as the desktop told it.
focus_active() {
    if b_is_wev "$1"; then
        grep -E 'wl_keyboard\] (enter|leave)' "$dir/client.log" | tail -1 | grep -q enter
        return
    fi
    grep -E '^(in)?active ' "$(focus_log "$1")" | tail -1 | grep -q '^active '
}
start_focus_clients() {
    local letter app
    declare -gA focus_marks=([a]=0 [b]=0)
    focus_pids=()
    for letter in a b; do
        b_is_wev "$letter" && continue
        app=$(focus_app "$letter")
        u /usr/bin/python3 "$here/focus_client.py" "$app" >"$(focus_log "$letter")" 2>&1 &
        focus_pids+=($!)
        until_true "$focus_client_patience" grep -q '^ready' "$(focus_log "$letter")" || return 1
        # Each new window takes the focus; the next starts once it has.
        until_true "$focus_client_patience" focus_active "$letter" || true
    done
}
stop_focus_clients() {
    kill "${focus_pids[@]}" 2>/dev/null
    wait "${focus_pids[@]}" 2>/dev/null
    # Back to the client the other checks type into.
    case $session in
        x11) xdotool search --name 'Event Tester' windowactivate 2>/dev/null ;;
        sway) sway_focus_client ;;
        kde) kwin_activate wev ;;
        gnome) focus_gnome_client ;;
    esac
    sleep 2
}

# kwin_activate TITLE: KWin's own scripting activates the window of that title (the client's title is
# its app id), as a user's click would.
kwin_activate() {
    local script=$dir/activate.js
    cat >"$script" <<JS
const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < all.length; ++i) {
    if (all[i].caption === "$1") {
        if (workspace.activeWindow !== undefined) workspace.activeWindow = all[i];
        else workspace.activeClient = all[i];
    }
}
JS
    u gdbus call --session --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.unloadScript \
        corvantis-test-activate >/dev/null 2>&1
    u gdbus call --session --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.loadScript \
        "$script" corvantis-test-activate >/dev/null 2>&1 &&
        u gdbus call --session --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.start \
            >/dev/null 2>&1
}
# focus_by_test LETTER: the test gives client LETTER the focus the desktop's own way.
focus_by_test() {
    local letter=$1 app
    app=$(focus_app "$1")
    case $session in
        x11) xdotool search --onlyvisible --classname "$app" windowactivate 2>/dev/null ;;
        sway) u swaymsg -q "[app_id=\"$app\"] focus" ;;
        kde) kwin_activate "$app" ;;
        gnome)
            # GNOME lets no other program move the focus; it gives it to a window that opens.
            local index=$([[ $letter == a ]] && echo 0 || echo 1)
            kill "${focus_pids[$index]}" 2>/dev/null
            wait "${focus_pids[$index]}" 2>/dev/null
            u /usr/bin/python3 "$here/focus_client.py" "$app" >"$(focus_log "$letter")" 2>&1 &
            focus_pids[index]=$!
            focus_marks[$letter]=0
            ;;
    esac
    until_true "$focus_client_patience" focus_active "$letter" || {
        focus_why="client ${letter^^} never had the focus: $(tail -3 "$(focus_log "$letter")" | tr '\n' ' ')"
        return 1
    }
}
# focus_by_keyboard: Alt+Tab, the desktop's own switch to the window focused before (on sway, which
# keeps no such order, the test binds it to the neighbour the other client is).
focus_by_keyboard() {
    local to=$1 direction=$2
    [[ $session != sway ]] || u swaymsg -q "bindsym Mod1+Tab focus $direction" >/dev/null
    send tap LEFTALT TAB
    until_true "$patience" focus_active "$to" || {
        focus_why="Alt+Tab did not give client ${to^^} the focus"
        return 1
    }
}

# The client's moment and the program's, for the figure: the program's publication of that client's
# application nearest to the moment the client was given the focus (it may come first: the desktop
# tells both at once).
focus_figure() {
    local letter=$1 how=$2 app client program
    app=$(focus_app "$1")
    client=$(sed -n 's/^active //p' "$(focus_log "$letter")" | tail -1)
    if [[ -z $client ]]; then
        echo "DESKTOP FIGURE $session focus-to-rules $how unknown (the client tells no time)"
        return
    fi
    program=$(awk -v app="$app" -v at="${client:-0}" '$1 == "corvantis:" && $2 == "focus" && $4 == app {
            d = $3 - at; if (d < 0) d = -d
            if (best == "" || d < distance) { best = $3; distance = d } }
        END { print best }' "$dir/corvantis.log")
    if [[ -n $client && -n $program ]]; then
        echo "DESKTOP FIGURE $session focus-to-rules $how $(awk -v a="$client" -v b="$program" 'BEGIN {printf "%.1f", (b - a) * 1000}') ms"
    else
        echo "DESKTOP FIGURE $session focus-to-rules $how unknown (client ${client:-?}, program ${program:-?})"
    fi
}

# F2 where LETTER has the focus: A's own rule (Control+C reaches A), or the rule for every
# application (the stand-in ddcutil is asked to step the brightness, and no client sees a key).
focus_f2_runs_rule_of() {
    local letter=$1 chords
    until_true "$patience" ddcutil_called '^getvcp' || true
    sleep 2
    : >"$scratch/ddcutil.log"
    focus_mark
    send tap F2
    if [[ $letter == a ]]; then
        until_true "$patience" reads -ge 4 sh -c "grep -E '^[+-]' '$(focus_log a)' | tail -n +$((${focus_marks[a]} + 1)) | wc -l" || true
        sleep 2
        chords=$(focus_keys a | tr '\n' ' ')
        [[ $chords == "+Control_L +c -c -Control_L " ]] && ! ddcutil_called '^setvcp' && [[ -z $(focus_keys b) ]] && return 0
        focus_why="A's rule: A received '$chords', B '$(focus_keys b | tr '\n' ' ')', ddcutil: $(tr '\n' ' ' <"$scratch/ddcutil.log")"
        return 1
    fi
    until_true "$patience" ddcutil_called '^setvcp 10 + 5$' || true
    sleep 2
    ddcutil_called '^setvcp 10 + 5$' && [[ -z $(focus_keys a) && -z $(focus_keys b) ]] && return 0
    focus_why="the rule for every application: ddcutil: $(tr '\n' ' ' <"$scratch/ddcutil.log"), A received '$(focus_keys a | tr '\n' ' ')', B '$(focus_keys b | tr '\n' ' ')'"
    return 1
}

# The Setup page as a screen reader reads it.
setup_says() {
    notices | grep -qF "$1"
}
check_focus_setup() {
    u python3 "$here/accessible.py" toggle "권한 설정" || true
    sleep 3
    local route
    case $session in
        x11) route=X11 ;;
        sway) route=wlroots ;;
        kde) route=KWin ;;
        gnome) route="GNOME Shell" ;;
    esac
    if [[ $session == gnome ]]; then
        if ! until_true "$patience" setup_says "The Corvantis extension of GNOME Shell is off"; then
            fails focusSetup "the Setup page did not say the extension is off: $(notices | grep -F 'extension' | head -2 | tr '\n' '|')"
            return
        fi
        u python3 "$here/accessible.py" toggle "Enable" || true
    fi
    if until_true "$patience" setup_says "follows the focused application through $route"; then
        cell focusSetup works
    else
        fails focusSetup "the Setup page does not say the focus is followed through $route: $(notices | grep -F 'application' | head -3 | tr '\n' '|')"
    fi
}

# What a failed focus check needs to explain itself: whether the program still runs and what it last
# published, what each client last heard, and where the session's keys go.
focus_explain() {
    echo "DESKTOP WHY $session focus: corvantis $(pgrep -x corvantis >/dev/null && echo runs || echo 'is gone'):" \
        "$(grep '^corvantis: focus' "$dir/corvantis.log" | tail -4 | tr '\n' '|')" \
        "$(grep -v '^corvantis: focus' "$dir/corvantis.log" | tail -3 | tr '\n' '|')"
    echo "DESKTOP WHY $session focus: A $(tail -4 "$(focus_log a)" | tr '\n' ' ')| B $(tail -4 "$(focus_log b)" | tr '\n' ' ')"
    [[ $session != kde ]] || kde_state
    [[ $session != gnome ]] || gnome_state
}

# focus_round CELL HOW: A given the focus, then B, by focus_by_test or by focus_by_keyboard (back to
# the window before, then on to the next), and F2 must run each one's rule there; a figure for each.
focus_round() {
    local cell=$1 how=$2 works=works letter direction
    focus_why=
    for letter in a b; do
        direction=$([[ $letter == a ]] && echo prev || echo next)
        if ! "focus_${how/-/_}" "$letter" "$direction" || ! focus_f2_runs_rule_of "$letter"; then
            works=fails
        fi
        focus_figure "$letter" "$how"
    done
    if [[ $works == works ]]; then
        cell "$cell" works
    else
        fails "$cell" "$focus_why" keys
        focus_explain
    fi
}

check_focus_rules() {
    check_focus_setup
    if ! start_focus_clients; then
        fails focusRule "the test's clients did not start: $(tail -3 "$(focus_log a)" "$(focus_log b)" | tr '\n' ' ')" keys
        cell focusKeyboard fails
        stop_focus_clients
        return
    fi
    local focus_why=
    # By the test: A, then B (which opened last and has the focus), each the desktop's own way.
    focus_round focusRule by-test
    # By the keyboard: back to A, which had the focus before, and to B again.
    focus_round focusKeyboard by-keyboard
    stop_focus_clients
}
