#!/usr/bin/env bash
# The cases about file modes (an unreadable or read-only file, a read-only folder, a lock file the user
# may not open) only mean something when the modes apply. The suite runs as root
# in CI, where those cases skip; here they run again as an unprivileged user, and none may skip for
# being root.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
build="$root/build/asan/tests"
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: ctest already ran these cases with file modes in force"
  exit 0
fi
if ! command -v setpriv >/dev/null; then
  echo "setpriv missing"
  exit 1
fi
# test program, and the cases of it that read or write files
suites=(
  "core/core_tests" "*"
  "app/app_tests" "StoreTest.*:*UnreadableFileTest*"
  "platform/platform_tests" "RuntimeDirLockTest.*:PortalFilesTest.*:SessionKeyboardLayout.*"
)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chown nobody "$scratch"
cd "$scratch"
failed=0
for ((i = 0; i < ${#suites[@]}; i += 2)); do
  program="$build/${suites[i]}"
  if [[ ! -x $program ]]; then
    echo "${suites[i]} missing"
    exit 1
  fi
  log="$scratch/$(basename "$program").log"
  echo "-- ${suites[i]} as nobody: ${suites[i + 1]}"
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -u XDG_RUNTIME_DIR HOME="$scratch" TMPDIR="$scratch" QT_QPA_PLATFORM=offscreen \
    "$program" --gtest_filter="${suites[i + 1]}" >"$log" 2>&1 || status=$?
  tail -n 3 "$log"
  if [[ $status -ne 0 ]]; then
    cat "$log"
    failed=1
  elif grep -E "SKIPPED|Skipped" -B2 "$log" | grep -qi "root"; then
    echo "a case skipped for being root even though it ran as nobody:"
    grep -E "SKIPPED|Skipped" -B2 "$log"
    failed=1
  fi
done
exit $failed
