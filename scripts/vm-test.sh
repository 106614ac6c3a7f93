#!/usr/bin/env bash
# Runs the keyboard test program in the virtual machine of scripts/vm-boot.sh, against real evdev and
# uinput. This machine's kernel has neither, so this is the only place the Linux tap meets a real
# kernel.
#
#   scripts/vm-test.sh [PROGRAM [ARGS...]]
#
# PROGRAM defaults to build/release/tests/vm/vm_keyboard_test (built here when missing). The program
# prints "VMTEST RESULT: PASS" when every check passed. Exits 0 with "SKIP: ..." only when QEMU cannot
# be started at all; any other problem is a failure.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$root/scripts/vm-boot.sh"

timeout_seconds=${VM_TEST_TIMEOUT:-600}
memory_mb=1024

say() { echo "vm-test: $*"; }
fail() {
    echo "vm-test: FAIL: $*"
    exit 1
}

vm_require_qemu
vm_prepare

# --- Guest program ---------------------------------------------------------------------------------

if [[ $# -gt 0 ]]; then
    program=$(realpath "$1")
    shift
else
    program="$root/build/release/tests/vm/vm_keyboard_test"
    # Always brought up to date, so that the guest never runs an older program than the tree holds.
    say "building vm_keyboard_test (release)"
    if [[ -f "$root/build/release/build.ninja" ]]; then
        cmake --build "$root/build/release" -j "$jobs" --target vm_keyboard_test vm_fake_logind corvantisd
    else
        bash "$root/scripts/build.sh"
    fi
fi
[[ -x "$program" ]] || fail "no guest program at $program"
arguments=$(IFS=,; echo "$*")

# --- Boot ------------------------------------------------------------------------------------------

log="$vm_dir/console.log"
vm_boot "$program" "$arguments" "$memory_mb" "$timeout_seconds" "$log"
exit_line=$(grep '^VMTEST EXIT:' "$log" | tail -1 || true)
say "guest finished in $vm_elapsed s; ${exit_line:-no exit status}"
grep -q '^VMTEST RESULT: PASS$' "$log" || fail "no passing result line (see $log)"
[[ "$exit_line" == "VMTEST EXIT: 0" ]] || fail "the test program did not exit cleanly"
say "PASS"
