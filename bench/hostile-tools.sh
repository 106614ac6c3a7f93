#!/usr/bin/env bash
# What a hostile helper costs the shipped program. A `gsettings` (GNOME's keyboard layout: the reading
# and the monitor) and an `ibus` (the input sources, listed when Settings opens) are put first on PATH,
# each in turn printing without end, hanging, or starting children that ignore SIGTERM. For each the
# program runs for a while under a private X display and session bus, and this prints its peak resident
# memory, how long each helper ran before the program gave it up, and how many of the processes the
# helper started are left once the program has quit. Prints figures; fails on nothing.
#
#   bench/hostile-tools.sh [SECONDS [BUILD_DIR]]   each run's length (8 s), the build (build/release)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
seconds=${1:-8}
build=${2:-$root/build/release}
program="$build/src/main/corvantis"
[[ -x $program ]] || { echo "missing $program: run scripts/build.sh first"; exit 1; }

if [[ "${3:-}" != --inside ]]; then
  # A bus that starts no services: a desktop portal it started would outlive the run.
  bus=$(mktemp)
  trap 'rm -f "$bus"' EXIT
  cat >"$bus" <<'CONFIG'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
CONFIG
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    dbus-run-session --config-file="$bus" -- bash "$0" "$seconds" "$build" --inside 2>/dev/null
  exit
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/run"
chmod 700 "$scratch/run"
export XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=xcb PATH="$scratch/bin:$PATH"

declare -A bodies=(
  [answers-at-once]='exit 1'
  [prints-without-end]='exec yes'
  [hangs]='exec sleep 1000'
  [children-ignore-term]='trap "" TERM; for i in 1 2 3; do sleep 1000 & echo "$! child" >> "$PIDS"; done; echo started; wait'
)

now_ms() { date +%s%3N; }
alive() { [[ -e /proc/$1 ]] && ! grep -q '^State:.*[ZX]' "/proc/$1/status" 2>/dev/null; }

# run TOOL BEHAVIOUR: one run of the program with TOOL misbehaving.
run() {
  local tool=$1 behaviour=$2 pids="$scratch/pids" data
  data=$(mktemp -d -p "$scratch")
  : >"$pids"
  cat >"$scratch/bin/$tool" <<EOF
#!/bin/sh
PIDS='$pids'
echo "\$\$ \$1 \$(date +%s%3N)" >> "\$PIDS"
${bodies[$behaviour]}
EOF
  chmod +x "$scratch/bin/$tool"
  local desktop=X-Bench session=x11
  [[ $tool == gsettings ]] && desktop=GNOME session=wayland
  XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" XDG_CURRENT_DESKTOP=$desktop \
    XDG_SESSION_TYPE=$session "$program" >"$data/log" 2>&1 &
  local app=$! started
  started=$(now_ms)
  if [[ $tool == ibus ]]; then
    # Settings lists the input sources when it opens.
    local window=""
    for _ in $(seq 100); do
      window=$(xdotool search --name '^Corvantis$' 2>/dev/null | head -1) && [[ -n $window ]] && break
      sleep 0.1
    done
    sleep 1
    xdotool mousemove --window "$window" 80 245 click 1 2>/dev/null || true
  fi
  declare -A died=()
  local peak=0 end=$((started + seconds * 1000))
  while (($(now_ms) < end)); do
    local rss
    rss=$(awk '/^VmHWM/ {print $2}' "/proc/$app/status" 2>/dev/null || echo 0)
    ((rss > peak)) && peak=$rss
    while read -r pid _; do
      [[ -n $pid && -z ${died[$pid]:-} ]] && ! alive "$pid" && died[$pid]=$(now_ms)
    done <"$pids"
    sleep 0.02
  done
  kill -TERM "$app"
  local quit_start quit_ms
  quit_start=$(now_ms)
  wait "$app" 2>/dev/null || true
  quit_ms=$(($(now_ms) - quit_start))
  sleep 0.3
  local left=0 count=0 what
  declare -A longest=()
  while read -r pid what born; do
    [[ -z $pid ]] && continue
    count=$((count + 1))
    if alive "$pid"; then
      left=$((left + 1))
      kill -KILL "$pid" 2>/dev/null || true
    elif [[ $what != child && -n ${died[$pid]:-} ]]; then
      local lived=$((died[$pid] - born))
      ((lived > ${longest[$what]:-0})) && longest[$what]=$lived
    fi
  done <"$pids"
  local lifetimes=""
  for what in "${!longest[@]}"; do lifetimes+="$what ${longest[$what]} ms, "; done
  printf '%-9s %-21s peak %6d KiB, %3d helper processes, longest run: %s quit took %d ms, left after quit: %d\n' \
    "$tool" "$behaviour" "$peak" "$count" "${lifetimes:-none ended before quit,}" "$quit_ms" "$left"
  rm -f "$scratch/bin/$tool"
}

# run_file KIND: KDE's kxkbrc replaced by a FIFO or /dev/zero; the program must start and quit at once.
run_file() {
  local kind=$1 data
  data=$(mktemp -d -p "$scratch")
  mkdir -p "$data/config"
  if [[ $kind == fifo ]]; then mkfifo "$data/config/kxkbrc"; else ln -s /dev/zero "$data/config/kxkbrc"; fi
  XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland \
    "$program" >"$data/log" 2>&1 &
  local app=$! peak=0 end=$(($(now_ms) + seconds * 1000))
  while (($(now_ms) < end)); do
    local rss
    rss=$(awk '/^VmHWM/ {print $2}' "/proc/$app/status" 2>/dev/null || echo 0)
    ((rss > peak)) && peak=$rss
    sleep 0.02
  done
  local quit_start
  quit_start=$(now_ms)
  kill -TERM "$app"
  for _ in $(seq 500); do alive "$app" || break; sleep 0.01; done
  if alive "$app"; then
    printf '%-9s %-21s peak %6d KiB, still running 5 s after SIGTERM\n' kxkbrc "$kind" "$peak"
    kill -KILL "$app"
  else
    printf '%-9s %-21s peak %6d KiB, quit took %d ms\n' kxkbrc "$kind" "$peak" $(($(now_ms) - quit_start))
  fi
  wait "$app" 2>/dev/null || true
}

run_file fifo
run_file dev-zero
for tool in gsettings ibus; do
  for behaviour in answers-at-once prints-without-end hangs children-ignore-term; do
    run "$tool" "$behaviour"
  done
done
