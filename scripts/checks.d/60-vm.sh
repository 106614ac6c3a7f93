#!/usr/bin/env bash
# The real keyboard path (evdev tap, uinput poster, engine) end to end, in a virtual machine with
# Debian's kernel: this machine's own kernel has no uinput and no input devices.
set -euo pipefail
bash "$(dirname "$0")/../vm-test.sh"
