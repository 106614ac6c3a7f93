#!/usr/bin/env bash
# Starts the build tree's input service (build/dist/libexec/corvantis/corvantisd) as the package would
# run it, with sudo: its user from data/sysusers.d, uinput for its group from data/udev (until the next
# reboot), and, where systemd runs, a transient socket and service with the unit's own sandbox. It
# listens at /run/corvantis-dev/socket, beside a packaged service's socket, and prints that path on its
# last line for CORVANTIS_SERVICE_SOCKET.
#
#   scripts/dev-service.sh [stop]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

folder=/run/corvantis-dev
socket=$folder/socket
unit=corvantisd-dev
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

if [[ ${1:-} == stop ]]; then
  if [[ -d /run/systemd/system ]]; then
    "${sudo[@]}" systemctl stop "$unit.socket" "$unit.service" 2>/dev/null || true
  elif [[ -f $folder/pid ]]; then
    "${sudo[@]}" kill "$(cat "$folder/pid")" 2>/dev/null || true
  fi
  exit 0
fi

service="$root/build/dist/libexec/corvantis/corvantisd"
[[ -x $service ]] || { echo "dev-service: no $service; run scripts/build.sh first" >&2; exit 1; }

"${sudo[@]}" systemd-sysusers "$root/data/sysusers.d/corvantisd.conf"
"${sudo[@]}" modprobe uinput 2>/dev/null || true
if [[ -S /run/udev/control ]]; then
  "${sudo[@]}" install -D -m 644 "$root/data/udev/70-corvantis.rules" /run/udev/rules.d/70-corvantis.rules
  "${sudo[@]}" udevadm control --reload
  "${sudo[@]}" udevadm trigger --action=change --subsystem-match=misc --subsystem-match=input
  "${sudo[@]}" udevadm settle --timeout=10 || true
fi
# A copy the service's user can read, outside any home folder (the sandbox hides homes).
"${sudo[@]}" install -d -m 755 "$folder"
"${sudo[@]}" install -m 755 "$service" "$folder/corvantisd"

if [[ -d /run/systemd/system ]]; then
  "${sudo[@]}" systemctl stop "$unit.socket" "$unit.service" 2>/dev/null || true
  # The unit's own settings, but for what a transient unit sets itself.
  properties=()
  while IFS= read -r line; do
    properties+=(--property="$line")
  done < <(sed -n '/^\[Service\]/,/^\[/p' "$root/data/systemd/corvantisd.service" |
    grep -E '^[A-Z][A-Za-z]*=' | grep -vE '^(ExecStart|Type|Restart|RestartSec)=')
  "${sudo[@]}" systemd-run --quiet --unit="$unit" --collect \
    --socket-property=ListenSequentialPacket="$socket" --socket-property=SocketMode=0666 \
    "${properties[@]}" "$folder/corvantisd"
else
  # No systemd: the service as its own user, listening itself.
  "${sudo[@]}" chown corvantisd:corvantisd "$folder"
  "${sudo[@]}" rm -f "$socket"
  "${sudo[@]}" setpriv --reuid=corvantisd --regid=corvantisd --init-groups --no-new-privs -- \
    "$folder/corvantisd" --listen "$socket" >/dev/null 2>&1 &
  echo $! | "${sudo[@]}" tee "$folder/pid" >/dev/null
  for _ in $(seq 50); do
    [[ -S $socket ]] && break
    sleep 0.1
  done
fi
echo "$socket"
