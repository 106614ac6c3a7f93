#!/usr/bin/env bash
# Start-up figures of the release build: exec → mapped main window and → its first drawing, the CPU
# time spent until the map, peak RSS one second later with the window shown, and the shared objects
# mapped, each against a Qt hello-world window of the same size built with the same flags. A second
# hello-world measures its line of text before it maps ("hello-text"): the plain one, given its size,
# touches no font until its first drawing, while any window laid out from its contents loads the font
# configuration and a face before its map. The three run interleaved (the order turns each run),
# after one unmeasured warm-up each. Figures only: nothing fails on speed.
#
#   bench/startup.sh [RUNS]        RUNS runs of each, 10 by default
set -euo pipefail
source "$(dirname "$0")/session.sh"
runs=${1:-10}

measure() { "$bench_bin/map_timer" -- "$@" | sed 's/ pid=.*//'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

programs=(corvantis hello hello-text)
run_program() {
  case $1 in
    corvantis) measure "$corvantis" ;;
    hello) measure "$bench_bin/hello_window" ;;
    hello-text) measure "$bench_bin/hello_window" --measure-text ;;
  esac
}

for program in "${programs[@]}"; do run_program "$program" >/dev/null; done
results=$(mktemp)
for ((run = 0; run < runs; run++)); do
  for ((slot = 0; slot < ${#programs[@]}; slot++)); do
    program=${programs[(run + slot) % ${#programs[@]}]}
    echo "$program $(run_program "$program")" >>"$results"
  done
done

echo "startup: $runs interleaved runs of each under Xvfb" \
  "(run: program map_ms paint_ms cpu_ms peak_rss_kib shared_objects)"
sed 's/^/  /' "$results"
values() { grep "^$1 " "$results" | field "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
for key in map_ms paint_ms cpu_ms peak_rss_kib shared_objects; do
  ours=$(values corvantis "$key" | median)
  hello=$(values hello "$key" | median)
  text=$(values hello-text "$key" | median)
  printf 'startup median %-15s corvantis %9s  hello-world %9s  ratio %s  hello-text %9s  ratio %s\n' \
    "$key" "$ours" "$hello" "$(ratio "$ours" "$hello")" "$text" "$(ratio "$ours" "$text")"
done
for key in map_ms paint_ms; do
  for yardstick in hello hello-text; do
    paired=$(paste <(values corvantis "$key") <(values "$yardstick" "$key") | awk '{print $1 / $2}' | median)
    printf 'startup median of the paired %s ratios against %s: %.2f\n' "$key" "$yardstick" "$paired"
  done
done
rm -f "$results"
