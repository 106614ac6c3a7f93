#!/usr/bin/env bash
# The installed program end to end on real display servers: boots the virtual machine of
# scripts/vm-boot.sh and runs tests/desktop/guest.sh there, which starts the session (Xorg with a
# window manager, sway, GNOME Shell, KWin), a sound server, the installed corvantis from build/dist
# with the profile file of tests/desktop, and a key-recording client, and checks the real effect of
# every action.
#
#   scripts/desktop-test.sh [SESSION...]      (default: gnome x11 sway kde)
#
# Each session boots a guest of its own, bounded by DESKTOP_TEST_TIMEOUT seconds (default 900), up to
# DESKTOP_TEST_PARALLEL at once (default 2 on a machine of 8 cores or more, else 1). A session whose
# boot did not run all its checks (the guest stalled or overran its time, or the session did not
# start) gets one more, fresh boot. A cell counts as the worst it was in every boot it ran in.
#
# Writes the session x action matrix to docs/desktops.md and README.md every time, so a change shows in
# the diff, and fails when a session never ran all its checks or a cell is worse than committed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$root/scripts/vm-boot.sh"

memory_mb=2048
sessions=("$@")
# GNOME, the longest, first: the others then run beside it.
[[ ${#sessions[@]} -gt 0 ]] || sessions=(gnome x11 sway kde)
# One session takes 3 to 5 minutes under emulation on a quiet machine, up to 16 on a loaded one.
timeout_seconds=${DESKTOP_TEST_TIMEOUT:-900}
parallel=${DESKTOP_TEST_PARALLEL:-$(((jobs >= 8) ? 2 : 1))}
matrix="$root/docs/desktops.md"

say() { echo "desktop-test: $*"; }
fail() {
    echo "desktop-test: FAIL: $*"
    exit 1
}

vm_require_qemu
vm_prepare
dist="$root/build/dist"
# Always brought up to date (seconds when nothing changed): an install tree left from an earlier build
# would test an older program than the tree holds.
say "building the install tree"
bash "$root/scripts/build.sh" >/dev/null

# boot_session SESSION BOOT: one fresh guest through SESSION, its console in the log that boot_log names.
boot_session() {
    local session=$1 log
    log=$(boot_log "$@")
    (
        case $session in
            # GNOME Shell and KWin draw with Mesa's llvmpipe, whose AVX code this QEMU's emulation of
            # AVX breaks (a segmentation fault in GNOME Shell's compiled shaders as it takes a
            # screenshot): their guest gets a processor without AVX, and llvmpipe compiles for SSE.
            gnome) export VM_CPU=${VM_CPU:-max,-avx,-avx2} ;;
            # KWin draws with OpenGL on a graphics card: virtio-gpu, whose memory llvmpipe draws in.
            kde)
                export VM_CPU=${VM_CPU:-max,-avx,-avx2}
                vm_devices=(virtio-gpu-pci,xres=1024,yres=768)
                ;;
        esac
        vm_boot "$root/tests/desktop/guest.sh" "$dist,$kernel_root,$session" "$memory_mb" "$timeout_seconds" "$log"
        say "guest finished in $vm_elapsed s"
    ) >"${log%.log}.out" 2>&1
}
boot_log() {
    echo "$vm_dir/desktop-$1-$2.log"
}
# A boot ran SESSION's checks to their end.
ran_to_end() {
    grep -q "^DESKTOP DONE $1 " "$2" && grep -q '^VMTEST RESULT: PASS$' "$2"
}
# What one boot did, as the console said it.
report_boot() {
    local session=$1 log
    log=$(boot_log "$@")
    say "$session, boot $2: $(tail -1 "${log%.log}.out")"
    sed -n 's/^DESKTOP STARTED \([^ ]*\) \([0-9]*\)$/desktop-test: \1 started in \2 s/p' "$log"
    sed -n 's/^DESKTOP READY \([^ ]*\) \([0-9]*\)$/desktop-test: corvantis ready on \1 \2 s after the session began/p' "$log"
    grep -E '^DESKTOP (ERROR|NOTE|NOTICE|CELL|WHY|DONE)' "$log" | cut -c1-400 || true
}

# run_boots BOOT SESSION...: one boot for each SESSION, $parallel at a time.
run_boots() {
    local boot=$1 session running=0
    shift
    for session in "$@"; do
        if ((running >= parallel)); then
            wait -n || true
            running=$((running - 1))
        fi
        say "booting the guest for $session (boot $boot; console in $(boot_log "$session" "$boot"))"
        boot_session "$session" "$boot" &
        running=$((running + 1))
    done
    wait || true
}

started=$SECONDS
pending=("${sessions[@]}")
boots=()
for boot in 1 2; do
    [[ ${#pending[@]} -gt 0 ]] || break
    run_boots "$boot" "${pending[@]}"
    again=()
    for session in "${pending[@]}"; do
        report_boot "$session" "$boot"
        boots+=("$session=$(boot_log "$session" "$boot")")
        if ! ran_to_end "$session" "$(boot_log "$session" "$boot")"; then
            say "$session did not run all its checks in boot $boot"
            again+=("$session")
        fi
    done
    pending=("${again[@]}")
done
say "all boots took $((SECONDS - started)) s"

# Each session's column comes from every boot it ran in; the columns of sessions not run keep their
# committed cells. The baseline is the committed file, not one an earlier run has rewritten.
committed="$vm_dir/desktops.committed.md"
git -C "$root" show HEAD:docs/desktops.md >"$committed" 2>/dev/null || cp "$matrix" "$committed"
if ! python3 "$root/tests/desktop/matrix.py" "$matrix" "$root/README.md" "$committed" "${boots[@]}"; then
    for entry in "${boots[@]}"; do
        grep '^DESKTOP WHY' "${entry#*=}" | cut -c1-600 || true
    done
    fail "see the lines above; the consoles are in $vm_dir/desktop-*.log"
fi
say "PASS (matrix in docs/desktops.md)"
