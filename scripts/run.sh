#!/usr/bin/env bash
# Builds and starts Corvantis from the source tree, in four steps: the Debian packages that building
# and running need (scripts/deps.d/run.txt; the test suite's are scripts/test.sh's business), the
# release build and install tree under build/dist with the build's progress shown, the tree's input
# service (scripts/dev-service.sh, which asks for sudo as the package installation does;
# `scripts/dev-service.sh stop` stops it), then the program. Without a graphical session it runs the
# offline self-test instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program="$here/../build/dist/bin/corvantis"

install_packages() {
  "$here/deps.sh" --run
}

build() {
  echo "Building Corvantis (the first build takes a few minutes)"
  "$here/build.sh"
}

start_service() {
  echo "Starting the input service of this build (with sudo)"
  CORVANTIS_SERVICE_SOCKET=$("$here/dev-service.sh" | tail -1)
  export CORVANTIS_SERVICE_SOCKET
}

start_program() {
  exec "$program" "$@"
}

install_packages
build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No graphical session (DISPLAY/WAYLAND_DISPLAY unset): running the offline self-test instead."
  exec "$program" --self-test
fi
start_service
start_program "$@"
