#!/usr/bin/env bash
# Feeds arbitrary bytes for about 20 seconds each to the configuration reader, starting from real
# documents, and to the input service's protocol, starting from one message of each kind. A crash, a
# sanitizer report or a failed round trip fails the check; the input is kept in build/fuzz.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

build="$root/build/fuzz"
mkdir -p "$root/build"
# The interface stays on only because the tree adds its areas unconditionally; only the fuzz targets are built.
configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCORVANTIS_FUZZ=ON \
  -DCORVANTIS_TESTS=OFF -DCORVANTIS_BENCH=OFF
cmake --build "$build" --target config_reader_fuzz protocol_fuzz -j "$jobs"

# fuzz TARGET SEEDS [OPTIONS...]: one run of TARGET from a copy of the SEEDS folder.
fuzz() {
  local target=$1 seeds=$2
  shift 2
  local corpus log="$build/$target-last-run.log"
  corpus=$(mktemp -d)
  cp "$seeds"/* "$corpus/"
  if "$build/fuzz/$target" "$corpus" -max_total_time=20 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$target-" -print_final_stats=1 "$@" >"$log" 2>&1; then
    echo "$target:"
    grep '^stat::' "$log"
    rm -rf "$corpus"
  else
    cat "$log"
    rm -rf "$corpus"
    return 1
  fi
}

fuzz config_reader_fuzz "$root/fuzz/corpus" -dict="$root/fuzz/config.dict"
fuzz protocol_fuzz "$root/fuzz/protocol-corpus"
