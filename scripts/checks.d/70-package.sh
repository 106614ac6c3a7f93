#!/usr/bin/env bash
# The Debian package: builds it, lists its files, holds it to lintian (no errors) and AppStream's
# validator, then installs and purges it in the virtual machine of scripts/vm-test.sh, on a writable
# overlay of this machine's root, checking the udev rule's effect and that the purge leaves nothing;
# last, boots such an installed system with systemd (the real logind, udev and the package's units),
# a user logged in on its console whose login starts Corvantis, and checks the input service there.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

built=$(bash "$root/scripts/package.sh")
echo "$built"
deb=$(tail -1 <<<"$built")
version=$(dpkg-deb -f "$deb" Version)
echo "== package files"
dpkg-deb -c "$deb" | awk '{print $1, $3, $6}'
dpkg-deb -f "$deb" Depends Recommends Suggests Installed-Size

echo "== lintian"
# Errors fail the check; warnings and notes are shown for the reader.
lintian --fail-on error --display-info "$deb" || {
    echo "package: lintian reported errors"
    exit 1
}
echo "lintian: done"

echo "== appstream and desktop entry"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked/usr/share/applications/corvantis.desktop"

echo "== install and purge in the virtual machine"
# dpkg reads its whole database over the 9p share, slow under software emulation.
VM_TEST_TIMEOUT=${VM_TEST_TIMEOUT:-1500} bash "$root/scripts/vm-test.sh" "$root/tests/package/guest-install-purge.sh" "$deb" "$version"

echo "== the input service as installed, under systemd"
VM_TEST_TIMEOUT=${VM_TEST_TIMEOUT:-1500} bash "$root/scripts/vm-test.sh" "$root/tests/package/guest-service-unit.sh" "$deb"
