#!/usr/bin/env bash
# The one test command: installs what is missing, builds with AddressSanitizer/UBSan, runs every
# test through ctest, then the other checks (scripts/checks.d/*.sh, in name order).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/deps.sh"
source "$here/lib.sh"

export XDG_DATA_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

mkdir -p "$root/build"
echo "== build (ASan/UBSan)"
configure "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DCORVANTIS_SANITIZE=ON -DCORVANTIS_BENCH=OFF
cmake --build "$root/build/asan" -j "$jobs"

echo "== ctest"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build/asan" -j "$jobs" --output-on-failure --timeout 300

passed=0
failed=0
for check in "$here"/checks.d/*.sh; do
  [[ -e "$check" ]] || continue
  name=$(basename "$check" .sh)
  echo "== check $name"
  if bash "$check"; then
    passed=$((passed + 1))
  else
    echo "check $name FAILED"
    failed=$((failed + 1))
  fi
done
echo "checks: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
