#!/usr/bin/env bash
# Feeds the configuration reader arbitrary bytes for about 20 seconds, starting from real documents.
# A crash, a sanitizer report or a failed round trip fails the check; the input is kept in build/fuzz.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

build="$root/build/fuzz"
mkdir -p "$root/build"
# The interface stays on only because the tree adds its areas unconditionally; only the fuzz target is built.
configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCORVANTIS_FUZZ=ON \
  -DCORVANTIS_TESTS=OFF -DCORVANTIS_BENCH=OFF
cmake --build "$build" --target config_reader_fuzz -j "$jobs"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/* "$corpus/"
log="$build/last-run.log"
if "$build/fuzz/config_reader_fuzz" "$corpus" -max_total_time=20 -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/fuzz/config.dict" -artifact_prefix="$build/" -print_final_stats=1 >"$log" 2>&1; then
  grep '^stat::' "$log"
else
  cat "$log"
  exit 1
fi
