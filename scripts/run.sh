#!/usr/bin/env bash
# Builds and starts Corvantis, with the build tree's input service (scripts/dev-service.sh, which asks
# for sudo as the package installation does; `scripts/dev-service.sh stop` stops it). Without a
# graphical session it runs the offline self-test instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/deps.sh"
"$here/build.sh" >/dev/null
program="$here/../build/dist/bin/corvantis"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No graphical session (DISPLAY/WAYLAND_DISPLAY unset): running the offline self-test instead."
  exec "$program" --self-test
fi
CORVANTIS_SERVICE_SOCKET=$("$here/dev-service.sh" | tail -1)
export CORVANTIS_SERVICE_SOCKET
exec "$program" "$@"
