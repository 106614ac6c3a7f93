#!/usr/bin/env bash
# Start-up figures of the release build: exec → mapped main window and → its first drawing, the CPU
# time spent until the map, peak RSS one second later with the window shown, and the shared objects
# mapped, each against a Qt hello-world window of the same size built with the same flags. A second
# hello-world measures its line of text before it maps ("hello-text"): the plain one, given its size,
# touches no font until its first drawing, while any window laid out from its contents loads the font
# configuration and a face before its map.
#
# The program is timed where each user starts: "corvantis" without keyboard access (this machine's),
# opening on Setup; "rules-50" and "rules-500" with the tap live, opening on the Rules page, with one
# profile of 50 rules and with the largest valid configuration (100 profiles of 500 rules). The live
# tap is bench/startup's corvantis_live_tap: the program with a tap that runs without input nodes.
# All run interleaved (the order turns each run), after one unmeasured warm-up each. Figures only:
# nothing fails on speed.
#
#   bench/startup.sh [RUNS]        RUNS runs of each, 10 by default
set -euo pipefail
source "$(dirname "$0")/session.sh"
runs=${1:-10}
live_tap="$bench_bin/corvantis_live_tap"
[[ -x "$live_tap" ]] || { echo "missing $live_tap: run scripts/build.sh first"; exit 1; }

measure() { "$bench_bin/map_timer" -- "$@" | sed 's/ pid=.*//'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# Each configuration in a data folder of its own; the program rewrites its file at each start.
data_with() {
  local folder="$XDG_DATA_HOME/../data-$1-$2"
  mkdir -p "$folder/Corvantis"
  python3 "$(dirname "$0")/startup/configuration.py" "$1" "$2" >"$folder/Corvantis/profiles.json"
  cd "$folder" && pwd
}
rules_50=$(data_with 1 50)
rules_500=$(data_with 100 500)

programs=(corvantis rules-50 rules-500 hello hello-text)
run_program() {
  case $1 in
    corvantis) measure "$corvantis" ;;
    rules-50) XDG_DATA_HOME=$rules_50 measure "$live_tap" ;;
    rules-500) XDG_DATA_HOME=$rules_500 measure "$live_tap" ;;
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
ours=(corvantis rules-50 rules-500)
for key in map_ms paint_ms cpu_ms peak_rss_kib shared_objects; do
  hello=$(values hello "$key" | median)
  text=$(values hello-text "$key" | median)
  printf 'startup median %-15s hello-world %9s  hello-text %9s\n' "$key" "$hello" "$text"
  for program in "${ours[@]}"; do
    median_value=$(values "$program" "$key" | median)
    printf 'startup median %-15s %-10s %9s  ratio %s  to hello-text %s\n' "$key" "$program" "$median_value" \
      "$(ratio "$median_value" "$hello")" "$(ratio "$median_value" "$text")"
  done
done
for key in map_ms paint_ms; do
  for program in "${ours[@]}"; do
    for yardstick in hello hello-text; do
      paired=$(paste <(values "$program" "$key") <(values "$yardstick" "$key") | awk '{print $1 / $2}' | median)
      printf 'startup median of the paired %s ratios of %s against %s: %.2f\n' "$key" "$program" "$yardstick" "$paired"
    done
  done
done
rm -f "$results"
