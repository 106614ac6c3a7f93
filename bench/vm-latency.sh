#!/usr/bin/env bash
# Key latency, CPU and losses of remappers, measured from outside in one boot of the virtual machine of
# scripts/vm-test.sh: a uinput keyboard types, and each remapper's output node gives the kernel's
# timestamp of what came out. Corvantis is the shipped input service (as its own user) with the shipped
# program, 50 rules that plain typing never matches, its window on a virtual display: idle, busy (the
# live monitor on and the window resized all along) and stopped (SIGSTOP). Beside it the pass-through
# of interception-tools (intercept -g | uinput -d; Debian names intercept "interception") and any keyd
# given as KEYD=/path/to/keyd (idle, and with the same busy window beside it), in interleaved blocks.
# Then bursts at 40,000 and 100,000 events a second: what each loses, and a plain reader of the keyboard.
#
#   bench/vm-latency.sh     KEYD=/path/to/keyd bench/vm-latency.sh     LATENCY_PRESSES=2080 LATENCY_BURST=20000
#
# Prints figures only. Fails only when the measurement cannot run (QEMU missing is a skip, as for
# scripts/vm-test.sh).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

program="$root/build/release/tests/vm/vm_keyboard_test"
if [[ -f "$root/build/release/build.ninja" ]]; then
    cmake --build "$root/build/release" -j "$jobs" --target vm_keyboard_test vm_fake_logind corvantisd corvantis \
        >/dev/null
else
    bash "$root/scripts/build.sh" >/dev/null
fi
for tool in interception uinput; do
    command -v "$tool" >/dev/null || bash "$root/scripts/deps.sh" >/dev/null 2>&1 || true
    command -v "$tool" >/dev/null || { echo "vm-latency: FAIL: $tool (interception-tools) is not installed"; exit 1; }
done

arguments=(--latency "--presses=${LATENCY_PRESSES:-2080}" "--burst=${LATENCY_BURST:-20000}")
if [[ -n "${KEYD:-}" ]]; then
    [[ -x "$KEYD" ]] || { echo "vm-latency: FAIL: KEYD=$KEYD is not an executable"; exit 1; }
    arguments+=("--keyd=$(realpath "$KEYD")")
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
VM_TEST_TIMEOUT=${VM_TEST_TIMEOUT:-1800} bash "$root/scripts/vm-test.sh" "$program" "${arguments[@]}" >"$log" 2>&1 ||
    status=$?
if grep -q '^SKIP:' "$log"; then
    grep '^SKIP:' "$log"
    exit 0
fi
grep '^LATENCY' "$log" | grep -v ' block .* done$' | sed 's/^LATENCY //' || true
if [[ $status -ne 0 ]]; then
    echo "vm-latency: FAIL: the measurement did not run; the VM's console:"
    tail -n 30 "$log"
    exit 1
fi
