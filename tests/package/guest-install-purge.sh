#!/bin/bash
# Runs inside the virtual machine of scripts/vm-test.sh, as root, chrooted into the host's read-only
# root: installs the package on a writable overlay of that root, checks what it put there (the input
# service's units, user and socket enablement) and what its udev rule does to the guest's real
# devices (uinput for the service's group, nothing for the seat's user), purges it, and checks that
# nothing of it is left.
#
#   guest-install-purge.sh PACKAGE.deb VERSION
#
# Prints "VMTEST RESULT: PASS" when every check passed.
set -u
# dpkg wants ldconfig and start-stop-daemon on the PATH.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
source "$(cd "$(dirname "$0")" && pwd)/overlay-root.sh"
deb=$1
version=$2
scratch=/run/package-test
root=$scratch/root
failures=0

check() {
    local name=$1
    shift
    if "$@"; then
        echo "PASS $name"
    else
        echo "FAIL $name"
        failures=$((failures + 1))
    fi
}
finish() {
    if [[ $failures -eq 0 ]]; then
        echo "VMTEST RESULT: PASS"
    else
        echo "VMTEST RESULT: FAIL $failures checks failed"
    fi
    exit 0
}

# --- A writable root ---------------------------------------------------------------------------------

if ! overlay_root "$root" "$scratch"; then
    echo "FAIL overlay over the shared root"
    failures=1
    finish
fi

# --- What the rule does, asked of udev's rule engine for the guest's own devices --------------------

uinput_node=/sys/devices/virtual/misc/uinput
# The first event node udev calls a keyboard (the machine's PS/2 keyboard).
keyboard_node() {
    local event
    for event in /sys/class/input/event*; do
        if in_root udevadm test "$event" 2>/dev/null | grep -q '^ID_INPUT_KEYBOARD=1$'; then
            readlink -f "$event"
            return 0
        fi
    done
    return 1
}
# has_uaccess NODE: the rules in the root tag NODE for the seat user's access. udev keeps a device's
# tags in its database from one run to the next, so each question starts from an empty one.
has_uaccess() {
    rm -rf "$root/run/udev"
    in_root udevadm test "$1" 2>/dev/null | grep -Eq '^(TAGS|CURRENT_TAGS)=.*:uaccess:'
}
lacks_uaccess() { ! has_uaccess "$1"; }
# gives_uinput_to_service: the rules in the root give /dev/uinput to the input service's group, 0660.
gives_uinput_to_service() {
    rm -rf "$root/run/udev"
    local told
    told=$(in_root udevadm test "$uinput_node" 2>&1)
    grep -q '70-corvantis.rules.*GROUP' <<<"$told" && grep -q '70-corvantis.rules.*MODE 0660' <<<"$told"
}
service_user_reads_input() { in_root id -nG corvantisd 2>/dev/null | tr ' ' '\n' | grep -qx input; }
no_service_user() { ! in_root getent passwd corvantisd >/dev/null && ! in_root getent group corvantisd >/dev/null; }
socket_enabled() { test -L "$root/etc/systemd/system/sockets.target.wants/corvantisd.socket"; }
socket_not_enabled() { ! socket_enabled; }

keyboard=$(keyboard_node)
check "the guest has a keyboard event node ($keyboard)" test -n "$keyboard"
check "the guest has /dev/uinput" test -c /dev/uinput
check "before install: no uaccess on uinput" lacks_uaccess "$uinput_node"
[[ -z "$keyboard" ]] || check "before install: no uaccess on the keyboard" lacks_uaccess "$keyboard"

# --- Install -----------------------------------------------------------------------------------------

cp "$deb" "$root/tmp/corvantis.deb"
in_root env DEBIAN_FRONTEND=noninteractive dpkg -i /tmp/corvantis.deb
check "dpkg -i succeeds" test $? -eq 0
check "dpkg reports the package installed" \
    test "$(in_root dpkg-query -W -f='${Status} ${Version}' corvantis)" = "install ok installed $version"
for path in /usr/bin/corvantis /usr/libexec/corvantis/corvantis-ddc /usr/libexec/corvantis/corvantis-capture \
    /usr/libexec/corvantis/corvantisd /usr/lib/systemd/system/corvantisd.service \
    /usr/lib/systemd/system/corvantisd.socket /usr/lib/sysusers.d/corvantisd.conf \
    /usr/lib/tmpfiles.d/corvantisd.conf \
    /usr/lib/udev/rules.d/70-corvantis.rules /usr/lib/modules-load.d/corvantis.conf \
    /usr/share/applications/corvantis.desktop /usr/share/icons/hicolor/scalable/apps/corvantis.svg \
    /usr/share/metainfo/org.corvantis.corvantis.metainfo.xml /usr/share/man/man1/corvantis.1.gz \
    /usr/share/doc/corvantis/copyright; do
    check "installed $path" test -e "$root$path"
done
check "corvantis --version prints $version" \
    test "$(in_root env -i PATH=/usr/bin:/bin /usr/bin/corvantis --version)" = "corvantis $version"
check "after install: no uaccess on uinput" lacks_uaccess "$uinput_node"
[[ -z "$keyboard" ]] || check "after install: no uaccess on the keyboard" lacks_uaccess "$keyboard"
check "after install: uinput is the input service's group's, 0660" gives_uinput_to_service
check "after install: the service's user exists, in the input group" service_user_reads_input
check "after install: the service's socket is enabled" socket_enabled
in_root dpkg -L corvantis | sort >"$scratch/files"

# --- Purge -------------------------------------------------------------------------------------------

in_root env DEBIAN_FRONTEND=noninteractive dpkg --purge corvantis
check "dpkg --purge succeeds" test $? -eq 0
status=$(in_root dpkg-query -W -f='${db:Status-Abbrev}' corvantis 2>/dev/null)
check "dpkg knows the package no more (status '${status% }')" test -z "$status" -o "${status% }" = "pn"
left=()
while read -r path; do
    # Folders other packages share (/usr/bin, ...) stay; anything the lower root did not have must go.
    if [[ -e "$root$path" && ! -e "$path" ]]; then
        left+=("$path")
    fi
done <"$scratch/files"
check "after purge: none of the package's files is left (${left[*]:-none})" test ${#left[@]} -eq 0
strays=$(cd "$scratch/upper" && find . -iname '*corvantis*' | tr '\n' ' ')
check "after purge: no file named after it anywhere (${strays:-none})" test -z "$strays"
check "after purge: no uaccess on uinput" lacks_uaccess "$uinput_node"
check "after purge: the service's user and group are gone" no_service_user
check "after purge: the socket's enablement is gone" socket_not_enabled
[[ -z "$keyboard" ]] || check "after purge: no uaccess on the keyboard" lacks_uaccess "$keyboard"
finish
