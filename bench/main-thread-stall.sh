#!/usr/bin/env bash
# How long the main thread goes without serving its window while Settings opens (which lists the
# input sources) and while volume steps run, against a real IBus daemon and a real PulseAudio server
# (a null sink at 60 %), both private to this run. Prints the figures of build/asan/tests/ui/ui_stall_probe;
# nothing fails on them.
#
#   bench/main-thread-stall.sh [BUILD_DIR]      build/asan by default
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
probe="$root/${1:-build/asan}/tests/ui/ui_stall_probe"
[[ -x $probe ]] || { echo "build ui_stall_probe first ($probe)"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/run"
export HOME="$dir" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
export PULSE_SERVER="unix:$dir/pulse" PULSE_COOKIE="$dir/cookie" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
unset XDG_CURRENT_DESKTOP

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=false \
  -L "module-null-sink sink_name=probe channels=2" \
  -L "module-native-protocol-unix socket=$dir/pulse auth-anonymous=1" >/dev/null 2>&1 &
pulse=$!
trap 'kill "$pulse" 2>/dev/null; wait "$pulse" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-sink-volume probe 60%

# IBus on a session bus of its own; the probe asks it the way the program does.
cat >"$dir/session.sh" <<'INNER'
#!/usr/bin/env bash
ibus-daemon -d -x -r >/dev/null 2>&1
for _ in $(seq 100); do [[ $(ibus address 2>/dev/null) == unix:* ]] && break; sleep 0.1; done
"$@"
status=$?
ibus exit >/dev/null 2>&1 || true
exit $status
INNER
chmod +x "$dir/session.sh"
dbus-run-session -- "$dir/session.sh" "$probe" 2>/dev/null
