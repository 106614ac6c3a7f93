#!/usr/bin/env bash
# The release build and install tree that the later checks (self-test, benchmarks) use.
set -euo pipefail
bash "$(dirname "$0")/../build.sh"
