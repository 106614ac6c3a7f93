# Shared by scripts/vm-test.sh and scripts/desktop-test.sh (source it after lib.sh): boots Debian's own
# kernel under QEMU (software emulation, no KVM needed) with the host's root shared read-only over 9p,
# and runs one guest program chrooted into it, so the guest uses the host's own programs and libraries.
# The guest's serial console is the only channel back; QEMU's exit status means nothing.
#
# The caller defines say and fail. Everything downloaded or built is cached under build/vm/ and reused.

vm_dir="$root/build/vm"
# depmod and modprobe live in sbin, which a plain user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"

# --- QEMU ------------------------------------------------------------------------------------------

qemu_usable() {
    command -v qemu-system-x86_64 >/dev/null && qemu-system-x86_64 -version >/dev/null 2>&1
}

# Exits 0 with "SKIP: ..." when QEMU cannot be had at all.
vm_require_qemu() {
    if ! qemu_usable; then
        bash "$root/scripts/deps.sh" >/dev/null 2>&1 || true
    fi
    if ! qemu_usable; then
        echo "SKIP: qemu-system-x86_64 is not installed and could not be installed; the VM test did not run."
        exit 0
    fi
}

# --- Kernel and busybox, extracted from Debian packages (never installed) --------------------------

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

# Prints the versioned kernel package the current linux-image-amd64 points at.
current_kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ {print $2; exit}'
}

# download_deb PACKAGE DIR: fetches PACKAGE's .deb into DIR, refreshing the package lists once when
# the mirror no longer has the version they name.
download_deb() {
    local package=$1 dir=$2
    (cd "$dir" && apt-get download "$package" >/dev/null 2>&1) && return 0
    "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1 || true
    (cd "$dir" && apt-get download "$package" >/dev/null)
}

# --- Initramfs -------------------------------------------------------------------------------------

# Kernel modules the guest needs, dependencies first: input events, uinput, and the 9p share.
guest_modules=(evdev uinput virtio_pci 9pnet_virtio 9p)
# A writable overlay over the shared root, for a guest program that installs a package into it.
guest_modules+=(overlay)

write_init() {
    cat >"$1" <<'EOF'
#!/bin/sh
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in $(cat /modules/order); do
    insmod "/modules/$module" || echo "VMTEST: cannot load $module"
done

mkdir -p /host
if ! mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro hostroot /host; then
    echo "VMTEST RESULT: FAIL host root not mounted"
    poweroff -f
fi
# The host's /tmp stays visible (a checkout may live there); scratch space goes to /run instead.
mount -t tmpfs -o mode=755 tmpfs /host/run
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -o bind /dev /host/dev
mkdir -p /host/run/vmtest/runtime && chmod 700 /host/run/vmtest/runtime

program=$(sed -n 's/.*corvantis\.run=\([^ ]*\).*/\1/p' /proc/cmdline)
arguments=$(sed -n 's/.*corvantis\.args=\([^ ]*\).*/\1/p' /proc/cmdline | tr ',' ' ')
echo "VMTEST BOOTED uptime=$(cut -d' ' -f1 /proc/uptime)"
chroot /host /usr/bin/env -i HOME=/run/vmtest TMPDIR=/run/vmtest XDG_RUNTIME_DIR=/run/vmtest/runtime \
    PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$program" $arguments
echo "VMTEST EXIT: $?"
sync
# A guest program that prepared a root of its own (an installed system, tests/package) has that root
# booted with its own init: systemd, with the real logind, udev and the package's units.
if [ -s /host/run/vmtest/switch-root ]; then
    new_root=/host$(cat /host/run/vmtest/switch-root)
    umount /host/proc /host/sys /host/dev
    echo "VMTEST SWITCHING ROOT to $new_root"
    exec switch_root "$new_root" /lib/systemd/systemd
fi
poweroff -f
EOF
    chmod 755 "$1"
}

# Extracts the kernel and busybox (once) and builds the initramfs (again when this file changed).
# Sets kernel_package, kernel_release, kernel_root and initramfs.
vm_prepare() {
    mkdir -p "$vm_dir"
    kernel_package=$(current_kernel_package)
    if [[ -z "$kernel_package" ]]; then
        "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1 || true
        kernel_package=$(current_kernel_package)
    fi
    [[ -n "$kernel_package" ]] || fail "apt knows no linux-image-amd64 package"
    kernel_release=${kernel_package#linux-image-}
    kernel_root="$vm_dir/$kernel_package"

    if [[ ! -f "$kernel_root/.complete" ]]; then
        say "extracting $kernel_package"
        # Only the kernel apt points at now is kept; an older one is some hundred megabytes of nothing.
        rm -rf "$vm_dir"/linux-image-* "$vm_dir"/initramfs-*.cpio.gz "$vm_dir/download"
        mkdir -p "$kernel_root" "$vm_dir/download"
        download_deb "$kernel_package" "$vm_dir/download" || fail "cannot download $kernel_package"
        dpkg -x "$vm_dir"/download/"$kernel_package"_*.deb "$kernel_root"
        # Newer Debian kernels ship compressed modules, which busybox insmod cannot load.
        find "$kernel_root/lib/modules" -name '*.ko.xz' -exec xz -d {} +
        find "$kernel_root/lib/modules" -name '*.ko.zst' -exec zstd -q -d --rm {} +
        depmod -b "$kernel_root" "$kernel_release"
        rm -rf "$vm_dir/download"
        touch "$kernel_root/.complete"
    fi

    busybox="$vm_dir/busybox"
    if [[ ! -x "$busybox" ]]; then
        say "extracting busybox-static"
        rm -rf "$vm_dir/download" && mkdir -p "$vm_dir/download"
        download_deb busybox-static "$vm_dir/download" || fail "cannot download busybox-static"
        dpkg -x "$vm_dir"/download/busybox-static_*.deb "$vm_dir/download/root"
        cp "$vm_dir/download/root/bin/busybox" "$busybox.partial"
        mv "$busybox.partial" "$busybox"
        rm -rf "$vm_dir/download"
    fi

    initramfs="$vm_dir/initramfs-$kernel_release.cpio.gz"
    if [[ ! -f "$initramfs" || "${BASH_SOURCE[0]}" -nt "$initramfs" ]]; then
        say "building the initramfs"
        staging="$vm_dir/initramfs"
        rm -rf "$staging"
        mkdir -p "$staging"/{bin,dev,proc,sys,tmp,modules}
        cp "$busybox" "$staging/bin/busybox"
        for applet in $("$busybox" --list); do
            [[ "$applet" == busybox ]] || ln -s busybox "$staging/bin/$applet"
        done
        : >"$staging/modules/order"
        for module in "${guest_modules[@]}"; do
            modprobe -d "$kernel_root" -S "$kernel_release" --show-depends "$module" | awk '$1 == "insmod" {print $2}'
        done | awk '!seen[$0]++' | while read -r ko; do
            cp "$ko" "$staging/modules/"
            basename "$ko" >>"$staging/modules/order"
        done
        write_init "$staging/init"
        (cd "$staging" && find . | cpio -o -H newc --quiet | gzip -1) >"$initramfs.partial"
        mv "$initramfs.partial" "$initramfs"
        rm -rf "$staging"
    fi
}

# --- Boot ------------------------------------------------------------------------------------------

# vm_boot PROGRAM ARGUMENTS MEMORY_MB TIMEOUT_SECONDS LOG: boots the guest, which runs PROGRAM with
# ARGUMENTS (comma-separated, no blanks) as root, echoes the console and keeps it in LOG. Sets
# vm_elapsed (seconds). Fails when the guest overran TIMEOUT_SECONDS or never reached the program, and
# exits 0 with "SKIP: ..." when QEMU refused to start at all.
vm_boot() {
    local attempt
    for attempt in 1 2 3; do
        vm_boot_attempt "$@" && return 0
        say "the guest stalled before reaching its program (attempt $attempt of 3)"
    done
    fail "the guest stalled before reaching its program three times (see $5)"
}

# The emulated processor is everything QEMU can emulate, unless the caller's VM_CPU asks for less; it
# is read at each boot, so a caller may set it after sourcing this file. vm_devices holds more QEMU
# devices for the guest ("virtio-gpu-pci", one -device argument each).
vm_devices=()

# Seconds a guest may take to reach its program; it takes 5 to 50 s, and an emulated boot that has
# not got there by then has stalled (seen once on a heavily loaded host, with no console output).
vm_boot_limit=${VM_BOOT_LIMIT:-300}

# vm_boot_attempt: one boot, as vm_boot; returns 1 when the guest stalled before reaching PROGRAM.
vm_boot_attempt() {
    local program=$1 arguments=$2 memory_mb=$3 timeout_seconds=$4 log=$5
    local guest_cpus=2 started=$SECONDS statuses watchdog cpu=${VM_CPU:-max} device devices=()
    # Beside the log, so that boots with logs of their own may run side by side.
    local pidfile="${log%.log}.qemu.pid" stalled="${log%.log}.stalled"
    [[ "$program$arguments" != *" "* ]] || fail "the guest program's path and arguments may not contain blanks"
    for device in "${vm_devices[@]}"; do
        devices+=(-device "$device")
    done
    say "booting $kernel_package under QEMU (TCG, ${memory_mb} MiB, $guest_cpus CPUs, -cpu $cpu${vm_devices[*]:+, ${vm_devices[*]}}): $program"
    rm -f "$pidfile" "$stalled"
    : >"$log"
    (
        sleep "$vm_boot_limit"
        if ! grep -q '^VMTEST BOOTED' "$log" && [[ -s "$pidfile" ]]; then
            touch "$stalled"
            kill "$(cat "$pidfile")" 2>/dev/null
        fi
    ) </dev/null >/dev/null 2>&1 &
    watchdog=$!
    set +e
    timeout --kill-after=10 "$timeout_seconds" qemu-system-x86_64 -pidfile "$pidfile" \
        -machine pc,accel=tcg -cpu "$cpu" -smp "$guest_cpus" -m "$memory_mb" \
        -nodefaults -no-user-config -display none -no-reboot "${devices[@]}" \
        -serial stdio -monitor none \
        -kernel "$kernel_root/boot/vmlinuz-$kernel_release" -initrd "$initramfs" \
        -append "console=ttyS0 quiet panic=-1 corvantis.run=$program corvantis.args=$arguments" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        </dev/null 2>&1 | while IFS= read -r line; do
        line=${line%$'\r'}
        if [[ "$line" == "VMTEST BOOTED"* ]]; then
            echo "$line (host: $((SECONDS - started)) s after QEMU started)"
        else
            echo "$line"
        fi
    done | tee "$log"
    statuses=("${PIPESTATUS[@]}")
    set -e
    vm_elapsed=$((SECONDS - started))
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    if [[ -f "$stalled" ]]; then
        rm -f "$stalled"
        return 1
    fi

    if [[ ${statuses[0]} -eq 124 || ${statuses[0]} -eq 137 ]]; then
        fail "the guest did not finish within $timeout_seconds s"
    fi
    if ! grep -q '^VMTEST BOOTED' "$log"; then
        # QEMU that refused to start printed only its own complaints and exited non-zero.
        if [[ ${statuses[0]} -ne 0 ]] && ! grep -qv '^qemu-system-x86_64:' "$log"; then
            echo "SKIP: QEMU could not start: $(head -1 "$log")"
            exit 0
        fi
        fail "the guest never reached the test program (see $log)"
    fi
}
