#!/usr/bin/env bash
# The settings store's permission cases (an unreadable file, a read-only folder) only mean something
# when file modes apply. The suite runs as root in CI, where they are skipped; run them again here as an
# unprivileged user.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
tests="$root/build/asan/tests/app/app_tests"
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: ctest already ran these cases with file modes in force"
  exit 0
fi
if [[ ! -x $tests ]] || ! command -v setpriv >/dev/null; then
  echo "app_tests or setpriv missing"
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chown nobody "$scratch"
cd "$scratch"
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -u XDG_RUNTIME_DIR HOME="$scratch" TMPDIR="$scratch" QT_QPA_PLATFORM=offscreen \
  "$tests" --gtest_filter='StoreTest.*:*UnreadableFileTest*' --gtest_brief=1
