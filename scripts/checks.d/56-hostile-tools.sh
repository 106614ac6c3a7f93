#!/usr/bin/env bash
# What hostile helpers (a gsettings and an ibus that print without end, hang, or leave children that
# ignore SIGTERM) cost the release build: peak memory, time to give each up, processes left after quit
# (bench/hostile-tools.sh). Printed for the record; a helper left running after quit fails the check.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
figures=$(bash "$here/../../bench/hostile-tools.sh" 2>/dev/null)
echo "$figures"
if grep -q "left after quit: [1-9]" <<<"$figures"; then
  echo "a helper outlived the program"
  exit 1
fi
