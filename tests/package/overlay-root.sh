# Sourced by the package checks that run in the virtual machine: overlay_root ROOT SCRATCH makes ROOT a
# writable overlay of the guest's read-only root (its changes kept under SCRATCH), with /proc, /sys and
# /dev of the guest and fresh /run and /tmp, and in_root runs a command chrooted there. Fails when the
# overlay cannot be made.
overlay_root() {
    local root=$1 scratch=$2 fs
    mkdir -p "$scratch/upper" "$scratch/work" "$root"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$root" || return 1
    for fs in proc sys dev; do
        mount --bind "/$fs" "$root/$fs"
    done
    mount -t tmpfs tmpfs "$root/run"
    mount -t tmpfs tmpfs "$root/tmp"
    overlay=$root
    # man-db's trigger would re-index every manual page over the slow share; the checks need none.
    rm -f "$root/var/lib/man-db/auto-update"
}
in_root() {
    chroot "$overlay" "$@"
}
