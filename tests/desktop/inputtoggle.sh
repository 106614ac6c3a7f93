# The input toggle as a user meets it, sourced by session.sh: in a session with an input method (GNOME
# with its IBus, X11 with IBus, KDE with fcitx5) a text field of its own has the keyboard; the toggle is
# pressed and g k s typed, and the field must hold "한"; toggled again, "gks". Needs what session.sh
# defines (u, send, until_true, reads, notices, cell, fails).

# X11 with IBus, as an X11 desktop starts it (its XIM server, no panel): the US layout and ibus-hangul
# as its engines, with ibus-hangul's own settings as installed.
start_x11_ibus() {
    gsettings set org.freedesktop.ibus.general preload-engines "['xkb:us::eng', 'hangul']"
    ibus-daemon --daemonize --xim --panel=disable >"$dir/ibus.log" 2>&1
    until_true "$patience" sh -c 'ibus address | grep -q "^unix"' ||
        echo "DESKTOP ERROR $session: ibus-daemon did not come up: $(tail -3 "$dir/ibus.log" | tr '\n' ' ')"
}

session_types_korean() {
    [[ $session == gnome || $session == x11 || $session == kde ]]
}

# The source the session's own tools report as current, and the Korean and English ones there.
field_session_source() {
    case $session in
        gnome) gnome_current_source ;;
        kde) kde_input_method ;;
        x11) ibus engine 2>/dev/null ;;
    esac
}
korean_source() {
    case $session in
        gnome) echo ibus:hangul ;;
        *) echo hangul ;;
    esac
}
english_source() {
    case $session in
        gnome) echo xkb:us ;;
        kde) echo keyboard-us ;;
        x11) echo xkb:us::eng ;;
    esac
}

# The text field, with the input method module an application of that session loads (on GNOME, GTK
# speaks Wayland's text-input protocol to GNOME Shell, which hands the keys to its IBus).
start_text_field() {
    local module=()
    case $session in
        x11) module=(GTK_IM_MODULE=ibus) ;;
        kde) module=(GTK_IM_MODULE=fcitx) ;;
    esac
    u env -u GTK_IM_MODULE "${module[@]}" stdbuf -oL python3 "$here/textfield.py" >"$dir/textfield.log" 2>&1 &
    text_field=$!
    until_true "$patience" grep -qx 'focus in' "$dir/textfield.log"
}
field_text() {
    sed -n 's/^text: //p' "$dir/textfield.log" | tail -1
}
# After the field is gone, the key-recording client has the keyboard again for the checks that follow.
stop_text_field() {
    kill "$text_field" 2>/dev/null
    wait "$text_field" 2>/dev/null
    case $session in
        x11) xdotool search --name 'Event Tester' windowactivate 2>/dev/null || true ;;
        gnome) focus_gnome_client ;;
        kde)
            restart_wayland_client
            ;;
    esac
    sleep 3
}

switched_notice_shown() {
    notices | grep -qx 'Input source switched'
}
# toggle_to SOURCE: the toggle is pressed and the session reports SOURCE; true once the program has
# also said so (it does once the engine is in its mode, after the switch itself), and a moment more
# for GNOME Shell, which gives IBus the engine after it records the switch.
toggle_to() {
    send tap RIGHTALT
    until_true "$patience" reads = "$1" field_session_source || return 1
    until_true "$patience" switched_notice_shown || return 1
    sleep 2
}
# field_fails WHY: the cell fails, with what the field holds, the session's source and the field's focus.
field_fails() {
    local said
    said=$(grep -v '^text: ' "$dir/textfield.log" | tail -4 | tr '\n' '|')
    fails inputToggle "$1; the field holds '$(field_text)'; the session's source is '$(field_session_source)'; the field said: $said"
}
check_typed_input_toggle() {
    if ! start_text_field; then
        field_fails "the text field never had the keyboard"
        stop_text_field
        return
    fi
    local before
    before=$(field_text)
    if ! toggle_to "$(korean_source)"; then
        field_fails "after the toggle the session did not report $(korean_source), or the program said nothing"
    else
        send type G K S SPACE
        if ! until_true 30 reads = "${before}한 " field_text; then
            field_fails "g k s did not type 한"
        elif ! toggle_to "$(english_source)"; then
            field_fails "after the second toggle the session did not report $(english_source)"
        else
            send type G K S SPACE
            if until_true 30 reads = "${before}한 gks " field_text; then
                cell inputToggle works
                echo "DESKTOP NOTICE $session inputToggle: the field holds '$(field_text)'"
            else
                field_fails "g k s did not type gks after the second toggle"
            fi
        fi
    fi
    stop_text_field
}
