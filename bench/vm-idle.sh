#!/usr/bin/env bash
# Idle figures with the live tap: boots the virtual machine of scripts/vm-test.sh, where a uinput
# keyboard exists, and runs bench/idle.sh there (the release build under Xvfb, its window closed, the
# tap holding the keyboard, no input for SECONDS). This machine has no input nodes, so bench/idle.sh
# alone measures the program without its tap. Takes a few minutes (software emulation), so it is a
# bench of its own, not part of scripts/test.sh. Figures only; QEMU missing is a skip.
#
#   bench/vm-idle.sh [SECONDS [TRACE_SECONDS]]   120 by default; TRACE_SECONDS prints the system calls
#                                                 the program makes for that long afterwards
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
source "$root/scripts/vm-boot.sh"
seconds=${1:-120}
trace_seconds=${2:-}

say() { echo "vm-idle: $*"; }
fail() {
    echo "vm-idle: FAIL: $*"
    exit 1
}

# Always brought up to date, so that the figures are those of the program the tree holds.
bash "$root/scripts/build.sh" >/dev/null
vm_require_qemu
vm_prepare
log=$(mktemp)
trap 'rm -f "$log"' EXIT
vm_boot "$root/bench/vm-idle-guest.sh" "$seconds${trace_seconds:+,$trace_seconds}" 1536 $((seconds + 900)) "$log" >/dev/null
grep -E '^(idle|  thread)' "$log" || true
grep -q '^VMTEST RESULT: PASS' "$log" || fail "the measurement did not run; the guest's console:$(echo; tail -n 30 "$log")"
