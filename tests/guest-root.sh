# Sourced by programs that the test virtual machine runs as root in the host's read-only root.
#
# enter_writable_root SCRATCH SCRIPT ARGS...: puts a writable overlay (upper layer under SCRATCH) over
# that root, with /proc, /sys, /dev, a fresh /run and /dev/shm, and runs SCRIPT there as
# "SCRIPT --inside ARGS...". Returns only when the overlay could not be made.
enter_writable_root() {
    local scratch=$1 script=$2
    shift 2
    local root=$scratch/root
    mkdir -p "$scratch/upper" "$scratch/work" "$root"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$root" || return 1
    for fs in proc sys dev; do
        mount --bind "/$fs" "$root/$fs"
    done
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir -p "$root/dev/shm" && mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    exec chroot "$root" /bin/bash "$script" --inside "$@"
}
