#!/usr/bin/env bash
# `corvantis --self-test` passes all 32 offline checks with no display, no input device and no
# configuration of the user's, cleans up after itself, and reports a broken work directory as a failure.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

program=$root/build/dist/bin/corvantis
[[ -x "$program" ]] || program=$root/build/release/src/main/corvantis
[[ -x "$program" ]] || { echo "no corvantis program built"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tmp" "$scratch/data" "$scratch/config"

fail() { echo "self-test: $*"; exit 1; }

# run TMPDIR ARGS...: runs the program headless with private folders; sets $status, out, err.
run() {
  local tmp=$1
  shift
  status=0
  timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR="$tmp" \
    XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" "$program" "$@" \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
}
passes() { grep -c '^PASS: ' "$scratch/out" || true; }

summary="32 offline checks passed. Hardware and device-access integration not exercised."

run "$scratch/tmp" --self-test
cat "$scratch/out"
cat "$scratch/err" >&2
[[ $status -eq 0 ]] || fail "exit status $status"
[[ $(passes) -eq 32 ]] || fail "$(passes) PASS lines, expected 32"
[[ "$(tail -n 1 "$scratch/out")" == "$summary" ]] || fail "summary line missing"
[[ ! -s "$scratch/err" ]] || fail "wrote to standard error"
[[ -z "$(ls -A "$scratch/tmp")" ]] || fail "work directory left behind"
[[ -z "$(find "$scratch/data" "$scratch/config" -mindepth 1)" ]] || fail "wrote into the user's folders"

# The argument counts wherever it stands.
run "$scratch/tmp" --verbose --self-test
[[ $status -eq 0 && $(passes) -eq 32 ]] || fail "--self-test after another argument was not honoured"

# A work directory that cannot be made stops the run before the persistence checks.
touch "$scratch/not-a-directory"
run "$scratch/not-a-directory" --self-test
[[ $status -eq 1 ]] || fail "broken work directory: exit status $status, expected 1"
[[ $(passes) -eq 7 ]] || fail "broken work directory: $(passes) PASS lines, expected 7"
grep -q '^FAIL: persistence ' "$scratch/err" || fail "broken work directory: no 'FAIL: persistence' line"
! grep -q "offline checks passed" "$scratch/out" || fail "broken work directory: summary written"

# Only the exact argument diverts; a longer one must not run the checks.
run "$scratch/tmp" --self-testing
[[ $(passes) -eq 0 ]] || fail "--self-testing ran the checks"

echo "self-test: 32 checks passed; argument and failure paths behave"
