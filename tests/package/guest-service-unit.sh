#!/bin/bash
# Runs inside the virtual machine of scripts/vm-test.sh, as root, chrooted into the host's read-only
# root: makes a writable overlay of that root, installs the package there, gives it an ordinary user
# logged in on tty1 (getty's autologin, so logind has a real seat0 session) whose login starts the
# installed corvantis, adds a unit that checks the input service once the system is up
# (service-unit-check.py), and asks the VM's init to boot systemd on that root.
#
#   guest-service-unit.sh PACKAGE.deb
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
sysroot=/run/sysroot
rw=/run/sysroot-rw

fail() {
    echo "VMTEST RESULT: FAIL $*"
    exit 0
}

source "$here/overlay-root.sh"
overlay_root "$sysroot" "$rw" || fail "no overlay"

cp "$deb" "$sysroot/tmp/corvantis.deb"
in_root env DEBIAN_FRONTEND=noninteractive dpkg -i /tmp/corvantis.deb >/dev/null || fail "dpkg -i"

# The seat's user, logged in on tty1 by getty, starts Corvantis from its login as a desktop would:
# in the background, off the terminal, which would otherwise take the rule's Ctrl+C for itself.
in_root useradd -m -s /bin/bash seat
home=$sysroot/home/seat
mkdir -p "$home/.local/share/Corvantis"
cp "$here/service-unit-profiles.json" "$home/.local/share/Corvantis/profiles.json"
cat >"$home/.profile" <<'PROFILE'
if [ "$(tty)" = /dev/tty1 ]; then
    QT_QPA_PLATFORM=offscreen setsid -f /usr/bin/corvantis </dev/null >"$HOME/corvantis.log" 2>&1
fi
PROFILE
in_root chown -R seat:seat /home/seat
mkdir -p "$sysroot/etc/systemd/system/getty@tty1.service.d"
cat >"$sysroot/etc/systemd/system/getty@tty1.service.d/autologin.conf" <<'UNIT'
[Service]
ExecStart=
ExecStart=-/sbin/agetty --autologin seat --noclear %I $TERM
UNIT

cp "$here/service-unit-check.py" "$sysroot/usr/local/sbin/corvantis-service-check"
chmod 755 "$sysroot/usr/local/sbin/corvantis-service-check"
cat >"$sysroot/etc/systemd/system/corvantis-service-check.service" <<'UNIT'
[Unit]
Description=Check the Corvantis input service as installed
After=multi-user.target

[Service]
Type=oneshot
ExecStart=/usr/local/sbin/corvantis-service-check
StandardOutput=tty
StandardError=tty
TTYPath=/dev/ttyS0

[Install]
WantedBy=multi-user.target
UNIT
ln -sf /etc/systemd/system/corvantis-service-check.service \
    "$sysroot/etc/systemd/system/multi-user.target.wants/corvantis-service-check.service"
ln -sf /lib/systemd/system/multi-user.target "$sysroot/etc/systemd/system/default.target"
ln -sf /lib/systemd/system/getty@.service "$sysroot/etc/systemd/system/getty.target.wants/getty@tty1.service"
# This machine's interception-tools (the latency bench's peer) would grab the keyboards too.
ln -sf /dev/null "$sysroot/etc/systemd/system/udevmon.service"
# What an emulated boot does not need and would wait for.
for unit in systemd-networkd-wait-online.service NetworkManager-wait-online.service \
    NetworkManager.service ModemManager.service apt-daily.timer apt-daily-upgrade.timer \
    man-db.timer e2scrub_all.timer fstrim.timer ssh.service cups.service cups-browsed.service \
    avahi-daemon.service bluetooth.service gdm.service sddm.service lightdm.service \
    systemd-timesyncd.service dpkg-db-backup.timer postgresql.service seatd.service udisks2.service \
    serial-getty@ttyS0.service console-getty.service; do
    ln -sf /dev/null "$sysroot/etc/systemd/system/$unit"
done

for fs in proc sys dev run tmp; do
    umount "$sysroot/$fs"
done
echo "$sysroot" >/run/vmtest/switch-root
exit 0
