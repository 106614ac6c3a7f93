#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent; silent when all are present.
# Each area lists its packages in scripts/deps.d/*.txt (one name per line, # comments): run.txt holds
# what building and running the program needs, the others what the test suite needs.
#
#   scripts/deps.sh          every list (scripts/test.sh)
#   scripts/deps.sh --run    run.txt only (scripts/run.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=("$here"/deps.d/*.txt)
[[ "${1:-}" == --run ]] && lists=("$here/deps.d/run.txt")
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# One line per package fetched, unpacked and set up, so that a long first install shows it is moving.
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" |
  { grep --line-buffered -E '^(Get:|Setting up |Need to get |After this operation)' || true; }
