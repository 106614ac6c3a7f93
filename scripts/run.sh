#!/usr/bin/env bash
# Builds and starts Corvantis. Without a graphical session it runs the offline self-test instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/deps.sh"
"$here/build.sh" >/dev/null
program="$here/../build/dist/bin/corvantis"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No graphical session (DISPLAY/WAYLAND_DISPLAY unset): running the offline self-test instead."
  exec "$program" --self-test
fi
exec "$program" "$@"
