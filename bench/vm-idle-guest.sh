#!/bin/bash
# Runs inside the virtual machine of bench/vm-idle.sh, as root, chrooted into the host's read-only
# root: puts a writable overlay over it (the X server needs a writable /tmp), makes a uinput keyboard
# that never types, and runs bench/idle.sh, so that the tap holds a real keyboard node while the
# wake-ups are counted.
#
#   vm-idle-guest.sh SECONDS [TRACE_SECONDS]
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
here=$(cd "$(dirname "$0")" && pwd)
scratch=/run/vm-idle

if [[ "${1:-}" != --inside ]]; then
    source "$here/../tests/guest-root.sh"
    enter_writable_root "$scratch" "$here/vm-idle-guest.sh" "$@"
    echo "VMTEST RESULT: FAIL no writable overlay over the shared root"
    exit 0
fi
seconds=${2:-120}
trace_seconds=${3:-}

mkdir -p /run/vmtest/runtime && chmod 700 /run/vmtest/runtime
keys=/run/vmtest/keys
mkfifo "$keys"
# Nothing is ever written to the FIFO: the keyboard exists and stays silent.
python3 "$here/../tests/desktop/keyboard.py" "$keys" >/run/vmtest/keyboard.log 2>&1 &
for _ in $(seq 100); do
    grep -q ready /run/vmtest/keyboard.log && break
    sleep 0.1
done
grep -q ready /run/vmtest/keyboard.log || { echo "VMTEST RESULT: FAIL no uinput keyboard"; exit 0; }
# Under software emulation the desktop portal, started once the window is up, takes about a minute to
# come up and answer; the count starts after it has.
if IDLE_SETTLE_SECONDS=90 IDLE_STEP_SECONDS=20 IDLE_TRACE_SECONDS=$trace_seconds bash "$here/idle.sh" "$seconds"; then
    echo "VMTEST RESULT: PASS"
else
    echo "VMTEST RESULT: FAIL"
fi
