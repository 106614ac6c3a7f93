#!/usr/bin/env bash
# The installed program on real display servers in the virtual machine, in every session of the
# matrix (X11, sway, GNOME, KDE Plasma), each in a boot of its own: every action's real effect, and the
# session x action matrix of docs/desktops.md.
set -euo pipefail
bash "$(dirname "$0")/../desktop-test.sh" gnome x11 sway kde
