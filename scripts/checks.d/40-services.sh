#!/usr/bin/env bash
# The install tree carries both helper tools, the desktop entry and the icon, and the tools run there.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
dist="$root/build/dist"
for piece in libexec/corvantis/corvantis-ddc libexec/corvantis/corvantis-capture \
  share/applications/corvantis.desktop share/icons/hicolor/scalable/apps/corvantis.svg; do
  [[ -e "$dist/$piece" ]] || { echo "missing from the install tree: $piece"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$dist/share/applications/corvantis.desktop"
fi
# Both tools start from the install tree and refuse a malformed command themselves (status 2).
for tool in "corvantis-ddc display x;y get luminance" "corvantis-capture --bogus"; do
  read -r -a command <<<"$tool"
  status=0
  "$dist/libexec/corvantis/${command[0]}" "${command[@]:1}" 2>/dev/null || status=$?
  [[ $status -eq 2 ]] || { echo "${command[0]}: expected status 2 for a malformed command, got $status"; exit 1; }
done
echo "install tree: tools, desktop entry and icon in place"
