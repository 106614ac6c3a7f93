#!/usr/bin/env bash
# Runs every benchmark of the release build briefly and prints its figures (no pass/fail on speed).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
shopt -s nullglob
for bench in "$root"/build/release/bench/*_bench; do
  echo "-- $(basename "$bench")"
  "$bench" --benchmark_min_time=0.05 --benchmark_format=console 2>&1 | grep -v '^\*\*\*'
done
