#!/usr/bin/env bash
# Builds the program (release) and assembles the install tree under build/dist.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
mkdir -p "$root/build"
configure "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$root/build/dist"
cmake --build "$root/build/release" -j "$jobs"
rm -rf "$root/build/dist"
cmake --install "$root/build/release" >/dev/null
echo "Install tree: $root/build/dist"
