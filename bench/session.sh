# Sourced by the start-up and idle benchmarks: runs "$0 --inside ARGS" once inside a private X display
# (Xvfb) and a private session bus, with scratch XDG folders, so that the figures never touch the
# user's files or desktop and the program's single-instance name is its own.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
release="$root/build/release"
corvantis="$release/src/main/corvantis"
bench_bin="$release/bench"

if [[ "${1:-}" != --inside ]]; then
  for needed in "$corvantis" "$bench_bin/hello_window" "$bench_bin/map_timer"; do
    [[ -x "$needed" ]] || { echo "missing $needed: run scripts/build.sh first"; exit 1; }
  done
  scratch=$(mktemp -d)
  # A desktop portal that the program's first paint started may have mounted its document store in the
  # runtime folder and gone with the session bus: that mount is let go of before the folder is removed.
  trap 'fusermount3 -u -z "$scratch/run/doc" 2>/dev/null || true; rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/data" "$scratch/config" "$scratch/run"
  chmod 700 "$scratch/run"
  XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run" \
    QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- bash "$0" --inside "$@"
  exit
fi
shift
