#!/usr/bin/env bash
# Start-up and idle figures of the release build (bench/startup.sh, bench/idle.sh): printed for the
# record, never judged here, since a shared machine's timing says little on its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../bench/startup.sh"
bash "$here/../../bench/idle.sh"
