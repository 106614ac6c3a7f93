#!/usr/bin/env bash
# Idle figures of the release build: the program is started, its window closed (it stays in the
# tray area with whatever tap the machine allows), and after a short settling time the context
# switches of all its threads are counted over SECONDS with no input. Prints wake-ups per second in
# all and per thread, and whether the tap held any input node. Figures only: nothing fails on them.
# IDLE_SETTLE_SECONDS (15: the desktop portal, started after the first paint, comes up meanwhile) is the
# settling time; IDLE_STEP_SECONDS also prints the count of each step;
# IDLE_TRACE_SECONDS traces the program's system calls for that long afterwards, to see what woke it.
#
#   bench/idle.sh [SECONDS]        120 by default
set -euo pipefail
source "$(dirname "$0")/session.sh"
seconds=${1:-120}

# Sum of voluntary and involuntary context switches per thread: "tid name switches".
switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" -v name="$(tr ' ' _ <"$task/comm" 2>/dev/null)" \
      '/ctxt_switches/ {n += $2} END {print tid, name, n}' "$task/status" 2>/dev/null || true
  done
}

# Through a file, not a pipe: the program keeps the timer's output open while it runs.
started=$(mktemp)
"$bench_bin/map_timer" --close -- "$corvantis" >"$started"
line=$(cat "$started")
rm -f "$started"
pid=${line##*pid=}
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
sleep "${IDLE_SETTLE_SECONDS:-15}"
kill -0 "$pid" 2>/dev/null || { echo "idle: the program ended when its window was closed"; exit 1; }
nodes=$(find /proc/"$pid"/fd -lname '/dev/input/*' -o -lname '/dev/uinput' 2>/dev/null | wc -l)
if ((nodes > 0)); then
  tap="running ($nodes input nodes open)"
else
  tap="not running (no input node open: this machine has no keyboard the user may read, or no uinput)"
fi
visible=$(xdotool search --onlyvisible --name '^Corvantis$' 2>/dev/null | wc -l || true)

# Files rather than process substitution: the virtual machine's /dev has no /dev/fd.
before=$(mktemp)
after=$(mktemp)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; rm -f "$before" "$after"' EXIT
# Totals per STEP seconds too, which tells settling (early) from a steady wake-up (every step).
# Threads that end meanwhile (Qt's pooled threads do, after 30 s idle) count for nothing.
step=${IDLE_STEP_SECONDS:-$seconds}
counted() { join "$1" "$2" | awk '{d = $5 - $3; if (d > 0) n += d} END {print n + 0}'; }
switches "$pid" | sort >"$before"
cp "$before" "$after"
steps=()
for ((done = 0; done < seconds; done += step)); do
  sleep "$step"
  mv "$after" "$after.last"
  switches "$pid" | sort >"$after"
  steps+=("$(counted "$after.last" "$after")")
done
rm -f "$after.last"

echo "idle: $seconds s with the window closed ($visible visible windows), tap $tap"
((${#steps[@]} > 1)) && echo "idle: switches per $step s, in order: ${steps[*]}"
join "$before" "$after" | awk -v s="$seconds" '
  { d = $5 - $3; total += d; if (d > 0) printf "  thread %-8s %-20s %6d switches  %.3f/s\n", $1, $2, d, d / s }
  END { printf "idle wake-ups per second (all threads): %.3f\n", total / s }'
if [[ -n "${IDLE_TRACE_SECONDS:-}" ]]; then
  timeout "$IDLE_TRACE_SECONDS" strace -f -tt -p "$pid" 2>&1 | sed 's/^/idle trace: /' || true
fi
