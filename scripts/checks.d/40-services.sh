#!/usr/bin/env bash
# The install tree carries the input service and both helper tools, the desktop entry and the icon,
# the service's units, sysusers and tmpfiles entries and udev rule; the programs run there, and the
# service's unit is held to systemd's own security verdict (exposure 2.0 at most).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
dist="$root/build/dist"
for piece in libexec/corvantis/corvantisd libexec/corvantis/corvantis-ddc libexec/corvantis/corvantis-capture \
  lib/systemd/system/corvantisd.service lib/systemd/system/corvantisd.socket lib/sysusers.d/corvantisd.conf \
  lib/tmpfiles.d/corvantisd.conf lib/udev/rules.d/70-corvantis.rules \
  share/applications/corvantis.desktop share/icons/hicolor/scalable/apps/corvantis.svg; do
  [[ -e "$dist/$piece" ]] || { echo "missing from the install tree: $piece"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$dist/share/applications/corvantis.desktop"
fi
# Both tools start from the install tree and refuse a malformed command themselves (status 2).
for tool in "corvantis-ddc display x;y get luminance" "corvantis-capture --bogus" "corvantisd --bogus"; do
  read -r -a command <<<"$tool"
  status=0
  "$dist/libexec/corvantis/${command[0]}" "${command[@]:1}" 2>/dev/null || status=$?
  [[ $status -eq 2 ]] || { echo "${command[0]}: expected status 2 for a malformed command, got $status"; exit 1; }
done
# Nothing may give the seat's user the keyboards or uinput any more.
if grep -v "^#" "$dist/lib/udev/rules.d/70-corvantis.rules" | grep -q uaccess; then
  echo "the udev rule still tags something uaccess"
  exit 1
fi
verdict=$(systemd-analyze security --offline=true --no-pager "$dist/lib/systemd/system/corvantisd.service" | tail -1)
echo "$verdict"
exposure=$(sed -n 's/.*exposure level for corvantisd.service: \([0-9.]*\).*/\1/p' <<<"$verdict")
awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.0) }' || { echo "the service's exposure is above 2.0"; exit 1; }
echo "install tree: service, tools, units, desktop entry and icon in place"
