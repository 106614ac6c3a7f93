#!/bin/bash
# Runs inside the virtual machine of scripts/desktop-test.sh, as root, chrooted into the host's
# read-only root. Puts a writable overlay over that root, starts udev, and then, for each session
# named, the session's own programs, a session bus, a sound server with a null sink, the installed
# corvantis with the profile file beside this script, and a key-recording client; a uinput keyboard
# presses each rule's key and the real effect is checked.
#
#   guest.sh DIST MODULES SESSION...      (SESSION: x11, sway, gnome or kde; MODULES: the root of the
#                                          guest kernel's module tree, for drivers the initramfs lacks)
#
# Prints one "DESKTOP CELL SESSION ACTION RESULT" line per check (RESULT: works, notice or fails),
# "DESKTOP STARTED SESSION SECONDS" once a session is up, "DESKTOP DONE SESSION SECONDS" once its
# checks have all run, and "VMTEST RESULT: PASS" at the end: the host judges the cells.
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
here=$(cd "$(dirname "$0")" && pwd)
scratch=/run/desktop

if [[ "${1:-}" != --inside ]]; then
    source "$here/../guest-root.sh"
    enter_writable_root "$scratch" "$here/guest.sh" "$@"
    echo "DESKTOP ERROR no writable overlay over the shared root"
    echo "VMTEST RESULT: FAIL"
    exit 0
fi
shift
dist=$1 kernel_modules=$2
shift 2
source "$here/session.sh"
source "$here/service.sh"

mkdir -p "$scratch"
# The guest runs chrooted into the host's root, where udev's tools would do nothing otherwise.
export SYSTEMD_IGNORE_CHROOT=1
prepare_input_service
/lib/systemd/systemd-udevd --daemon >/dev/null 2>&1
udevadm trigger --action=add >/dev/null 2>&1
udevadm settle --timeout=60
start_input_service

for session in "$@"; do
    run_session "$session"
done
echo "VMTEST RESULT: PASS"
