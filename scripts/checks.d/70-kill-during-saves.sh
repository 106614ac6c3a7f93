#!/usr/bin/env bash
# Kills a program that saves without pause (kill -9, at random moments) a few hundred times, and counts
# what an interrupted save leaves: configuration files that no longer read back (must be 0) and the
# temporary files of interrupted writes (expected, but the next start of the store must remove them).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
loop="$root/build/asan/tests/robustness/save_loop"
kills=${CORVANTIS_SAVE_KILLS:-300}
[[ -x $loop ]] || { echo "save_loop missing (build build/asan first)"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
file="$scratch/Corvantis/profiles.json"
mkdir -p "$(dirname "$file")"
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen

corrupt=0
left=0
remaining=0
for ((i = 1; i <= kills; i++)); do
  "$loop" "$file" >"$scratch/out" 2>&1 &
  pid=$!
  # Wait for the first save to be under way, then let it run a random 0-40 ms more.
  for _ in $(seq 1 500); do grep -q saving "$scratch/out" && break; sleep 0.01; done
  sleep "0.0$((RANDOM % 40 / 10))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  report=$("$loop" --check "$file")
  grep -q '^valid$' <<<"$report" || { corrupt=$((corrupt + 1)); echo "kill $i: $(head -1 <<<"$report")"; }
  left=$((left + $(sed -n 's/^leftovers before start: //p' <<<"$report")))
  remaining=$((remaining + $(sed -n 's/^leftovers after start: //p' <<<"$report")))
done
echo "kill -9 during saves: $kills kills, $corrupt corrupt configuration files," \
  "$left temporary files left by interrupted saves, $remaining still there after the next start"
[[ $corrupt -eq 0 && $remaining -eq 0 ]]
