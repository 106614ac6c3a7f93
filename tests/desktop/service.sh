# The input service in the desktop test's guest, sourced by guest.sh: set up as the package sets it up
# (its user from the sysusers entry, uinput for its group from the udev rule, the event nodes
# root:input from the distribution's rules), on the guest's system bus with logind.py standing in for
# logind, which each session tells whose session is in front. Needs $dist, $here and $scratch.

# Before udev starts: the user and the rule the package installs.
prepare_input_service() {
    systemd-sysusers "$dist/lib/sysusers.d/corvantisd.conf" >/dev/null
    cp "$dist/lib/udev/rules.d/70-corvantis.rules" /etc/udev/rules.d/
}

# After udev has settled: the system bus (GNOME Shell and KWin use it too), logind's stand-in and
# corvantisd as its own user. They outlive every session: the sessions end by killing their own jobs,
# which these are not.
start_input_service() {
    mkdir -p /run/dbus
    dbus-daemon --system --fork --print-pid >"$scratch/system-bus.pid"
    python3 "$here/logind.py" "$scratch/logind.log" &
    disown
    until_true 30 grep -qx ready "$scratch/logind.log" || echo "DESKTOP ERROR the stand-in logind did not start"
    install -d -o corvantisd -g corvantisd /run/corvantis
    setpriv --reuid=corvantisd --regid=corvantisd --init-groups -- \
        "$dist/libexec/corvantis/corvantisd" >"$scratch/corvantisd.log" 2>&1 &
    disown
    until_true 30 test -S /run/corvantis/socket ||
        echo "DESKTOP ERROR corvantisd did not start: $(tail -2 "$scratch/corvantisd.log" | tr '\n' ' ')"
}

# in_front USER: USER's session is the active one on seat0, as logind says at a login.
in_front() {
    gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
        --method org.freedesktop.login1.Manager.SetTestUser "$(id -u "$1")" >/dev/null 2>&1 ||
        echo "DESKTOP ERROR logind's stand-in did not take the session's user: $(tail -2 "$scratch/logind.log" | tr '\n' ' ')"
}

# as_service COMMAND...: COMMAND as the input service's user.
as_service() {
    setpriv --reuid=corvantisd --regid=corvantisd --init-groups -- "$@"
}
