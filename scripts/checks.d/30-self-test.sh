#!/usr/bin/env bash
# `corvantis --self-test` passes all 32 offline checks with no display, no input device and no
# configuration of the user's, and cleans up after itself.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

program=$root/build/dist/bin/corvantis
[[ -x "$program" ]] || program=$root/build/release/src/main/corvantis
[[ -x "$program" ]] || { echo "no corvantis program built"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tmp" "$scratch/data" "$scratch/config"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$scratch/tmp" XDG_DATA_HOME="$scratch/data" \
  XDG_CONFIG_HOME="$scratch/config" "$program" --self-test >"$scratch/out" 2>"$scratch/err" || status=$?
cat "$scratch/out"
cat "$scratch/err" >&2

fail() { echo "self-test: $*"; exit 1; }
[[ $status -eq 0 ]] || fail "exit status $status"
passes=$(grep -c '^PASS: ' "$scratch/out" || true)
[[ $passes -eq 32 ]] || fail "$passes PASS lines, expected 32"
[[ "$(tail -n 1 "$scratch/out")" == "32 offline checks passed. Hardware and TCC integration not exercised." ]] ||
  fail "summary line missing"
[[ -z "$(ls -A "$scratch/tmp")" ]] || fail "work directory left behind"
[[ -z "$(find "$scratch/data" "$scratch/config" -mindepth 1)" ]] || fail "wrote into the user's folders"
echo "self-test: 32 checks passed"
