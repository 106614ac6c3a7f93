#!/usr/bin/env bash
# Start-up figures of the release build: exec → mapped main window and → its first drawing, the CPU
# time spent until the map, peak RSS one second later with the window shown, and the shared objects
# mapped, each paired with a Qt hello-world window of the same size built with the same flags. The
# two run interleaved (the order alternates), after one unmeasured warm-up each. Figures only:
# nothing fails on speed.
#
#   bench/startup.sh [RUNS]        RUNS pairs, 10 by default
set -euo pipefail
source "$(dirname "$0")/session.sh"
runs=${1:-10}

measure() { "$bench_bin/map_timer" -- "$@" | sed 's/ pid=.*//'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

measure "$corvantis" >/dev/null
measure "$bench_bin/hello_window" >/dev/null
results=$(mktemp)
for ((run = 1; run <= runs; run++)); do
  if ((run % 2)); then
    echo "corvantis $(measure "$corvantis")" >>"$results"
    echo "hello $(measure "$bench_bin/hello_window")" >>"$results"
  else
    echo "hello $(measure "$bench_bin/hello_window")" >>"$results"
    echo "corvantis $(measure "$corvantis")" >>"$results"
  fi
done

echo "startup: $runs interleaved pairs under Xvfb" \
  "(run: program map_ms paint_ms cpu_ms peak_rss_kib shared_objects)"
sed 's/^/  /' "$results"
for key in map_ms paint_ms cpu_ms peak_rss_kib shared_objects; do
  ours=$(grep '^corvantis' "$results" | field "$key" | median)
  hello=$(grep '^hello' "$results" | field "$key" | median)
  ratio=$(awk -v a="$ours" -v b="$hello" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
  printf 'startup median %-15s corvantis %9s  hello-world %9s  ratio %s\n' "$key" "$ours" "$hello" "$ratio"
done
for key in map_ms paint_ms; do
  paired=$(paste <(grep '^corvantis' "$results" | field "$key") <(grep '^hello' "$results" | field "$key") |
    awk '{print $1 / $2}' | median)
  printf 'startup median of the paired %s ratios: %.2f\n' "$key" "$paired"
done
rm -f "$results"
