#!/usr/bin/env bash
# Key latency and CPU of remappers, measured from outside in one boot of the virtual machine of
# scripts/vm-test.sh: a uinput keyboard types, and each remapper's output node gives the kernel's
# timestamp of what came out. Corvantis (its tap and engine with 50 rules that never match), the
# pass-through of interception-tools (intercept -g | uinput -d; Debian names intercept "interception"), Corvantis again with its main thread
# stalled for 2 s in every block, and any keyd given as KEYD=/path/to/keyd, in interleaved blocks.
#
#   bench/vm-latency.sh            KEYD=/path/to/keyd bench/vm-latency.sh       LATENCY_PRESSES=2080
#
# Prints figures only. Fails only when the measurement cannot run (QEMU missing is a skip, as for
# scripts/vm-test.sh).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

program="$root/build/release/tests/vm/vm_keyboard_test"
if [[ -f "$root/build/release/build.ninja" ]]; then
    cmake --build "$root/build/release" -j "$jobs" --target vm_keyboard_test >/dev/null
else
    bash "$root/scripts/build.sh" >/dev/null
fi
for tool in interception uinput; do
    command -v "$tool" >/dev/null || bash "$root/scripts/deps.sh" >/dev/null 2>&1 || true
    command -v "$tool" >/dev/null || { echo "vm-latency: FAIL: $tool (interception-tools) is not installed"; exit 1; }
done

arguments=(--latency "--presses=${LATENCY_PRESSES:-2080}")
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
