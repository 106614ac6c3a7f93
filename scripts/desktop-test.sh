#!/usr/bin/env bash
# The installed program end to end on real display servers: boots the virtual machine of
# scripts/vm-boot.sh and runs tests/desktop/guest.sh there, which starts each session (Xorg with a
# window manager, sway, GNOME Shell, KWin), a sound server, the installed corvantis from build/dist
# with the profile file
# of tests/desktop, and a key-recording client, and checks the real effect of every action.
#
#   scripts/desktop-test.sh [SESSION...]      (default: x11 sway; kde runs by hand, see docs/desktops.md)
#
# Writes the session x action matrix to docs/desktops.md every time, so a change shows in the diff,
# and fails when a session did not start or a cell is worse than in the committed file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$root/scripts/vm-boot.sh"

memory_mb=2048
sessions=("$@")
[[ ${#sessions[@]} -gt 0 ]] || sessions=(x11 sway)
# One boot runs every session, each 11 to 16 minutes under emulation on a loaded machine.
timeout_seconds=${DESKTOP_TEST_TIMEOUT:-$((1500 * ${#sessions[@]}))}
matrix="$root/docs/desktops.md"

say() { echo "desktop-test: $*"; }
fail() {
    echo "desktop-test: FAIL: $*"
    exit 1
}

# GNOME Shell draws with Mesa's llvmpipe, whose AVX code crashes it under this QEMU's emulation of AVX
# (a segmentation fault in the compiled shaders as it takes a screenshot): its guest gets a processor
# without AVX, and llvmpipe compiles for SSE.
if [[ " ${sessions[*]} " == *" gnome "* ]]; then
    export VM_CPU=${VM_CPU:-max,-avx,-avx2}
fi
vm_require_qemu
vm_prepare
dist="$root/build/dist"
# Always brought up to date (seconds when nothing changed): an install tree left from an earlier build
# would test an older program than the tree holds.
say "building the install tree"
bash "$root/scripts/build.sh" >/dev/null

log="$vm_dir/desktop-console-$(IFS=-; echo "${sessions[*]}").log"
# The committed matrix is the baseline of every attempt.
baseline="$vm_dir/desktops.committed.md"
readme_baseline="$vm_dir/README.committed.md"
cp "$matrix" "$baseline"
cp "$root/README.md" "$readme_baseline"

# run_sessions: one boot of the guest through every session; fails when a session did not start, the
# guest did not finish, or a cell is worse than committed.
run_sessions() {
    cp "$baseline" "$matrix"
    cp "$readme_baseline" "$root/README.md"
    vm_boot "$root/tests/desktop/guest.sh" "$dist,$(IFS=,; echo "${sessions[*]}")" "$memory_mb" "$timeout_seconds" "$log"
    say "guest finished in $vm_elapsed s"
    sed -n 's/^DESKTOP STARTED \([^ ]*\) \([0-9]*\)$/desktop-test: \1 started in \2 s/p' "$log"
    sed -n 's/^DESKTOP READY \([^ ]*\) \([0-9]*\)$/desktop-test: corvantis ready on \1 \2 s after the session began/p' "$log"
    grep '^DESKTOP ERROR' "$log" || true
    if ! grep -q '^VMTEST RESULT: PASS$' "$log"; then
        say "the guest did not finish its sessions (see $log)"
        return 1
    fi
    if ! python3 "$root/tests/desktop/matrix.py" "$matrix" "$root/README.md" "$log" "${sessions[@]}"; then
        grep '^DESKTOP WHY' "$log" || true
        say "see the lines above; the console is in $log"
        return 1
    fi
}

# Under software emulation a check can miss its moment (a first volume step, a read over AT-SPI);
# a fault is one that shows again on a second, fresh boot.
if ! run_sessions; then
    say "running the sessions once more, to tell a missed moment from a fault"
    run_sessions || fail "the same sessions failed twice"
fi
say "PASS (matrix in docs/desktops.md; $(grep -c '^DESKTOP CELL .* fails$' "$log") cells fail as they did before)"
