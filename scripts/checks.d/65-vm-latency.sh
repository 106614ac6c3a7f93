#!/usr/bin/env bash
# Key latency and CPU per event of Corvantis against interception-tools (and keyd, given KEYD=…),
# measured in the virtual machine: figures only, no pass/fail on speed.
set -euo pipefail
bash "$(dirname "$0")/../../bench/vm-latency.sh"
