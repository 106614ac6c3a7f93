#!/usr/bin/env bash
# Builds and starts Corvantis from the source tree, in three steps: the Debian packages that building
# and running need (scripts/deps.d/run.txt; the test suite's are scripts/test.sh's business), the
# release build and install tree under build/dist with the build's progress shown, then the program.
# Without a graphical session it runs the offline self-test instead.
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

start_program() {
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No graphical session (DISPLAY/WAYLAND_DISPLAY unset): running the offline self-test instead."
    exec "$program" --self-test
  fi
  exec "$program" "$@"
}

install_packages
build
start_program "$@"
